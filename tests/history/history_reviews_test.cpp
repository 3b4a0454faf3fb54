// Reviews kept in the history: found again only for the same record, seat and method; never
// kept when the flag stopped them; gone with the record a game's rewrite or a newer game in
// play replaces; one that does not read is removed, and damage met reading one sets the file
// aside as any other read does.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "history/history_db.h"
#include "history/recorded_table.h"
#include "record/record.h"
#include "review/review_store.h"
#include "review/reviewed_game.h"

namespace kavalo {
namespace {

// Counts on a connection of its own, so it sees what the file holds and not what a HistoryDatabase
// believes. A file without the table answers -1, which no expected count here can match.
int review_rows(const QString& path) {
    return number_of(path, "SELECT count(*) FROM game_reviews");
}

// Changes the file behind HistoryDatabase's back. The values in `bound` go to the question marks
// in order. It returns void because the ASSERT macros leave a function with a plain return.
void run_sql(const QString& path, const QString& statement, const QList<QByteArray>& bound) {
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "raw");
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.prepare(statement));
        // A QByteArray is bound as a blob. In SQLite a blob never equals a text, so a comparison
        // with a stored record depends on this type.
        for (const QByteArray& b : bound) q.addBindValue(b);
        ASSERT_TRUE(q.exec()) << statement.toStdString();
        q.finish();
        db.close();
    }
    // Qt wants no QSqlDatabase or QSqlQuery left on a connection when it is removed, so both live
    // in the block above and are gone by here.
    QSqlDatabase::removeDatabase("raw");
}

// The size is passed along because an encoded record may hold zero bytes, at which a plain C
// string would end.
QByteArray bytes(const std::string& s) {
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

// A review that says what it is of by its numbers; `worlds` tells two apart.
GameReview tiny_review(const RecordedGame& game, int worlds = 64) {
    GameReview r;
    r.match = game.match;
    r.game = game.game;
    DecisionReview d;
    d.sampled = true;
    d.choices = {{Move::discard(2), 12.5, 3}, {Move::discard(5), -20, 4}};
    d.best = 1;
    // The gap between the two choices above: 12.5 - (-20) = 32.5.
    d.loss = 32.5;
    d.worlds = worlds;
    d.turns = 900;
    r.decisions = {d};
    return r;
}

// The row's number and record both come from `g`, so setting `g.game` beforehand decides which
// game of the match is written. Winner and time are fixed, as these tests look only at the
// reviews.
GameRecord game_row(const RecordedGame& g) {
    GameRecord row;
    row.game_no = g.game;
    row.winner = 1;
    row.played_at = "2027-01-01 12:00:00";
    row.record = encode_binary(g);
    return row;
}

// GoogleTest builds a new fixture for each test, so each starts with an empty folder and no
// history file. The databases are locals of the test bodies and close before `dir_` removes the
// folder.
class HistoryReviews : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        games_ = test::recorded_match(9);
        // The tests index up to games_[9] and take numbers modulo 10, so they need exactly ten
        // games.
        ASSERT_EQ(games_.size(), 10u);
    }
    QString path() const { return dir_.filePath("Kavalo-history.sqlite"); }
    QTemporaryDir dir_;
    std::vector<RecordedGame> games_;
};

TEST_F(HistoryReviews, AReviewIsFoundOnlyForItsRecordSeatAndMethod) {
    ReviewOptions options = test::small_review_budget();
    options.seed = review_seed(games_[0]);
    const GameReview real = test::reviewed(games_[0], 2, options);
    // With several decisions the round trip below covers more than the single one a tiny review
    // has.
    ASSERT_EQ(real.decisions.size(), 3u);
    const GameReview third = tiny_review(games_[0]);
    {
        // This database closes at the end of the block, so the loads after it must be answered
        // from the file and not from memory.
        HistoryDatabase db(path());
        ASSERT_TRUE(db.ok());
        EXPECT_FALSE(db.load_review(games_[0], 2, options)) << "none kept yet";
        ASSERT_TRUE(db.save_review(games_[0], 2, options, real));
        ASSERT_TRUE(db.save_review(games_[0], 3, options, third));
        const std::optional<GameReview> back = db.load_review(games_[0], 2, options);
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, real);
    }
    HistoryDatabase db(path());
    ASSERT_TRUE(db.ok());
    // An empty optional equals no review, so this fails on a missing review as well as on a
    // different one.
    EXPECT_EQ(db.load_review(games_[0], 2, options), real) << "kept in the file";
    EXPECT_EQ(db.load_review(games_[0], 3, options), third);
    ReviewOptions more_threads = options;
    more_threads.threads = 9;
    EXPECT_EQ(db.load_review(games_[0], 2, more_threads), real) << "the threads change nothing";

    struct Case {
        const char* what;
        RecordedGame game;
        int seat;
        ReviewOptions options;
    };
    // Each case differs from the saved review's key in one thing only, so a hit names the part of
    // the key that was ignored.
    std::vector<Case> none;
    none.push_back({"another game", games_[1], 2, options});
    none.push_back({"another seat", games_[0], 1, options});
    none.push_back({"a seat of no table", games_[0], 5, options});
    // The copy keeps its match and game numbers, so only a lookup by the record itself can tell it
    // from the saved game.
    RecordedGame cut = games_[0];
    cut.moves.pop_back();
    none.push_back({"the game's record with a move less", cut, 2, options});
    // Each change is made to a fresh copy of `options`, so changes do not add up. A changed value
    // must differ from the one in the small budget, or the case would find the saved review.
    auto other = [&](const char* what, auto change) {
        ReviewOptions o = options;
        change(o);
        none.push_back({what, games_[0], 2, o});
    };
    other("another seed", [](ReviewOptions& o) { ++o.seed; });
    other("another budget of games", [](ReviewOptions& o) { o.most_games *= 2; });
    other("another budget of turns", [](ReviewOptions& o) { o.most_turns /= 2; });
    other("other chunks", [](ReviewOptions& o) { o.chunk_worlds = 4; });
    other("other least worlds", [](ReviewOptions& o) { o.least_worlds = 64; });
    other("another first threshold", [](ReviewOptions& o) { o.doubtful_loss = 30; });
    other("another second threshold", [](ReviewOptions& o) { o.bad_loss = 200; });
    for (const Case& c : none) {
        EXPECT_FALSE(db.load_review(c.game, c.seat, c.options)) << c.what;
    }

    // Saved again, the newer review is the one kept.
    const GameReview again = tiny_review(games_[0], 128);
    ASSERT_TRUE(db.save_review(games_[0], 2, options, again));
    EXPECT_EQ(db.load_review(games_[0], 2, options), again);
    // One row for seat 2 and one for seat 3: the second save for seat 2 replaced its row and added
    // none.
    EXPECT_EQ(review_rows(path()), 2);
}

TEST_F(HistoryReviews, AReviewTheFlagStoppedIsNeverKept) {
    HistoryDatabase db(path());
    ASSERT_TRUE(db.ok());
    const ReviewOptions options;
    GameReview stopped = tiny_review(games_[0]);
    stopped.cancelled = true;
    // Here the review's own flag stays clear and only its second decision is stopped, so a save
    // has to look at the decisions too.
    GameReview decision_stopped = tiny_review(games_[0]);
    decision_stopped.decisions.push_back(DecisionReview{});
    decision_stopped.decisions.back().cancelled = true;
    EXPECT_FALSE(db.save_review(games_[0], 1, options, stopped));
    EXPECT_FALSE(db.save_review(games_[0], 1, options, decision_stopped));
    // Seats run from 1 to 4; 0 and 5 are the nearest numbers outside.
    EXPECT_FALSE(db.save_review(games_[0], 0, options, tiny_review(games_[0])));
    EXPECT_FALSE(db.save_review(games_[0], 5, options, tiny_review(games_[0])));
    EXPECT_FALSE(db.load_review(games_[0], 1, options));
    EXPECT_EQ(review_rows(path()), 0);
    // The same seat and options with an unstopped review are accepted, so the refusals for seat 1
    // came from the flags alone.
    EXPECT_TRUE(db.save_review(games_[0], 1, options, tiny_review(games_[0])));
    EXPECT_EQ(review_rows(path()), 1);
}

// A game written again (a resumed match plays it once more) takes the reviews of the record it
// replaces along, unless it is the same record; a newer game in play, and the game's end, take
// those of the record in play; nobody else's go.
TEST_F(HistoryReviews, AReplacedRecordTakesItsReviewsAlong) {
    HistoryDatabase db(path());
    ASSERT_TRUE(db.ok());
    const ReviewOptions options;
    MatchRecord match;
    match.started_at = "2027-01-01 12:00:00";
    match.members = games_[0].members;
    // Id 0 starts a new match and the answer is its id; passing that id on adds to the same match.
    const int64_t id = db.record_game(0, match, game_row(games_[0]));
    ASSERT_NE(id, 0);
    ASSERT_EQ(db.record_game(id, match, game_row(games_[1])), id);
    // Two seats, so that replacing the record must remove every review of it and not just one.
    for (int seat = 1; seat <= 2; ++seat) {
        ASSERT_TRUE(db.save_review(games_[0], seat, options, tiny_review(games_[0])));
    }
    ASSERT_TRUE(db.save_review(games_[1], 1, options, tiny_review(games_[1])));
    // A review of a game the history does not hold (a record file's) stays through it all.
    ASSERT_TRUE(db.save_review(games_[9], 1, options, tiny_review(games_[9])));

    // Game 1 again, to another record (the other games of the match stand in for one).
    RecordedGame other = games_[5];
    // With this number the row lands on game 1, while its record differs from that of games_[0].
    other.game = 1;
    ASSERT_EQ(db.record_game(id, match, game_row(other)), id);
    EXPECT_FALSE(db.load_review(games_[0], 1, options));
    EXPECT_FALSE(db.load_review(games_[0], 2, options));
    EXPECT_TRUE(db.load_review(games_[1], 1, options));
    // Game 2 again, to the same record: its review is of it still.
    ASSERT_EQ(db.record_game(id, match, game_row(games_[1])), id);
    EXPECT_TRUE(db.load_review(games_[1], 1, options));

    // Game 3 in play, kept at two quiet points, then finished.
    RecordedGame early = games_[2];
    // `early` is game 3 with its result cleared and a third of its moves; `later` has two thirds.
    // Of 90 moves they would hold 30 and 60.
    early.finished = false;
    early.scores = {};
    early.totals_after = {};
    early.moves.resize(early.moves.size() / 3);
    RecordedGame later = early;
    later.moves = games_[2].moves;
    later.moves.resize(2 * games_[2].moves.size() / 3);
    ASSERT_TRUE(db.keep_game_in_play(id, 3, encode_binary(early)));
    ASSERT_TRUE(db.save_review(early, 1, options, tiny_review(early)));
    ASSERT_TRUE(db.keep_game_in_play(id, 3, encode_binary(early)));
    EXPECT_TRUE(db.load_review(early, 1, options)) << "the same record kept again";
    ASSERT_TRUE(db.keep_game_in_play(id, 3, encode_binary(later)));
    EXPECT_FALSE(db.load_review(early, 1, options));
    ASSERT_TRUE(db.save_review(later, 1, options, tiny_review(later)));
    // Finishing game 3 replaces the record in play, so the review of `later` goes with it.
    ASSERT_EQ(db.record_game(id, match, game_row(games_[2])), id);
    EXPECT_FALSE(db.load_review(later, 1, options));

    EXPECT_TRUE(db.load_review(games_[1], 1, options));
    EXPECT_TRUE(db.load_review(games_[9], 1, options));
    // The reviews of games_[1] and games_[9]. The count would also show a leftover row that no
    // load above asks for.
    EXPECT_EQ(review_rows(path()), 2);
}

TEST_F(HistoryReviews, AKeptReviewThatDoesNotReadIsRemovedAndAnsweredAsNone) {
    const ReviewOptions options;
    const std::string good = encode_review(tiny_review(games_[0]));
    std::string newer = good;
    newer[3] = 2;
    std::string flipped = good;
    // Flipping one bit keeps the length and the start intact, so only a check of the content can
    // notice it.
    flipped[good.size() - 3] ^= 0x40;
    const std::vector<std::string> bad = {"",    "KVW",   good.substr(0, good.size() - 1),
                                          newer, flipped, encode_binary(games_[0])};
    for (size_t i = 0; i < bad.size(); ++i) {
        SCOPED_TRACE(i);
        {
            HistoryDatabase db(path());
            // From the second round on, both reviews are there already and are saved over, which
            // puts a good one back before the next bad one goes in.
            ASSERT_TRUE(db.save_review(games_[0], 1, options, tiny_review(games_[0])));
            ASSERT_TRUE(db.save_review(games_[1], 1, options, tiny_review(games_[1])));
        }
        run_sql(path(), QStringLiteral("UPDATE game_reviews SET review = ? WHERE record = ?"),
                {QByteArray(bad[i].data(), static_cast<qsizetype>(bad[i].size())),
                 bytes(encode_binary(games_[0]))});
        HistoryDatabase db(path());
        // The bad row is still there before the load, so the drop to 1 below is the load's doing.
        ASSERT_EQ(review_rows(path()), 2);
        EXPECT_FALSE(db.load_review(games_[0], 1, options));
        // One unreadable review is not damage to the file: no notice is given and nothing is set
        // aside.
        EXPECT_TRUE(db.ok());
        EXPECT_TRUE(db.notice().isEmpty()) << db.notice().toStdString();
        EXPECT_TRUE(db.set_aside_path().isEmpty());
        EXPECT_EQ(review_rows(path()), 1);
        EXPECT_TRUE(db.load_review(games_[1], 1, options));
        // Made again, it is kept again.
        EXPECT_TRUE(db.save_review(games_[0], 1, options, tiny_review(games_[0])));
        EXPECT_TRUE(db.load_review(games_[0], 1, options));
    }
}

// As for the other reads, damage met reading a review sets the file aside and starts anew.
TEST_F(HistoryReviews, DamageMetReadingAReviewSetsTheFileAside) {
    const ReviewOptions options;
    std::vector<RecordedGame> many;
    for (int i = 0; i < 400; ++i) {
        RecordedGame g = games_[static_cast<size_t>(i % 10)];
        // The ten games repeat 40 times, and match numbers 1 to 400 set the copies apart.
        g.match = i + 1;
        many.push_back(g);
    }
    {
        HistoryDatabase db(path());
        for (const RecordedGame& g : many)
            ASSERT_TRUE(db.save_review(g, 1, options, tiny_review(g)));
    }
    {
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "checkpoint");
        raw.setDatabaseName(path());
        ASSERT_TRUE(raw.open());
        QSqlQuery q(raw);
        // Moves what the write-ahead log holds into the main file and empties the log. Pages still
        // in the log would be read from there and hide the damage done below.
        ASSERT_TRUE(q.exec("PRAGMA wal_checkpoint(TRUNCATE)"));
        q.finish();
        raw.close();
    }
    QSqlDatabase::removeDatabase("checkpoint");
    // Opened before the damage is done, so it is the read and not the opening that meets it.
    HistoryDatabase db(path());
    ASSERT_TRUE(db.ok());
    ASSERT_TRUE(db.notice().isEmpty());
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray b = f.readAll();
    // More than 40 pages of 4096 bytes; overwriting starts after 20, so over 20 pages are spoiled.
    ASSERT_GT(b.size(), 40 * 4096);
    // Every page after the tables' roots.
    for (qsizetype i = 20 * 4096; i < b.size(); ++i) b[i] = static_cast<char>(0xA5);
    // Reading left the position at the end, where a write would append; from the start, it
    // overwrites the file in place.
    f.seek(0);
    f.write(b);
    f.close();
    EXPECT_FALSE(db.load_review(many.back(), 1, options));
    EXPECT_TRUE(db.ok());
    ASSERT_FALSE(db.set_aside_path().isEmpty());
    EXPECT_TRUE(db.take_notice().contains(QDir::toNativeSeparators(db.set_aside_path())));
    // 0 and not -1: the new file already has its table, with nothing in it.
    EXPECT_EQ(review_rows(path()), 0);
    EXPECT_TRUE(db.save_review(many.front(), 1, options, tiny_review(many.front())));
    EXPECT_TRUE(db.load_review(many.front(), 1, options));
}

}  // namespace
}  // namespace kavalo
