// Every fixed text the engine and the settings show, in one place so Qt's lupdate can collect
// them. Outside Qt the marker is a no-op; the Qt side translates them where it shows them.

#pragma once

#include <array>
#include <string>

#ifndef QT_TRANSLATE_NOOP
// Spelled as Qt spells it, so either definition may come first.
#define QT_TRANSLATE_NOOP(scope, x) x
#endif

namespace kavalo::texts {

// The translation of a text below, set by the Qt side when the interface is not Japanese.
// Texts composed from pieces translate each piece through tr() before joining them; with no
// hook tr() answers the text unchanged, so the engine's output stays byte for byte the same.
using TranslateHook = std::string (*)(const char* text);
inline TranslateHook& translate_hook() {
    static TranslateHook hook = nullptr;
    return hook;
}
inline void set_translate_hook(TranslateHook hook) {
    translate_hook() = hook;
}
inline std::string tr(const char* text) {
    return translate_hook() ? translate_hook()(text) : std::string(text);
}

// --- questions
inline constexpr const char* kAskKan = QT_TRANSLATE_NOOP("Engine", "カンできます。カンしますか？");
inline constexpr const char* kAskPon = QT_TRANSLATE_NOOP("Engine", "ポンできます。ポンしますか？");
inline constexpr const char* kAskChi = QT_TRANSLATE_NOOP("Engine", "チーできます。チーしますか？");
inline constexpr const char* kAskAddToPon = QT_TRANSLATE_NOOP("Engine", "ポンに付けますか？");
inline constexpr const char* kAskRetry = QT_TRANSLATE_NOOP("Engine", "もう一度プレイしますか？");
inline constexpr const char* kAskSaveAgain = QT_TRANSLATE_NOOP("Engine", "もう一度保存しますか？");
inline constexpr const char* kAskResume =
    QT_TRANSLATE_NOOP("Engine", "前回の対戦の続きから始めますか？");

// --- instructions and notices
inline constexpr const char* kChoosePon =
    QT_TRANSLATE_NOOP("Engine", "ポンするカードを選択して下さい。");
inline constexpr const char* kChooseChi =
    QT_TRANSLATE_NOOP("Engine", "チーするカードを選択して下さい。");
inline constexpr const char* kDraw = QT_TRANSLATE_NOOP("Engine", "ドローです．．．");
inline constexpr const char* kSaveFailed =
    QT_TRANSLATE_NOOP("Engine", "ランキングとハイスコアを保存できませんでした。");

inline constexpr const char* kSavedMatchSetAside =
    QT_TRANSLATE_NOOP("Engine", "前回の対戦の記録が使えない状態だったため、別の名前で残しました。");

// --- message box titles
inline constexpr const char* kTitleConfirm = QT_TRANSLATE_NOOP("Engine", "確認");
inline constexpr const char* kTitleWin = QT_TRANSLATE_NOOP("Engine", "上がり");
inline constexpr const char* kTitleDraw = QT_TRANSLATE_NOOP("Engine", "引分け");
inline constexpr const char* kTitleRetry = QT_TRANSLATE_NOOP("Engine", "リトライ");
inline constexpr const char* kTitleSaveError = QT_TRANSLATE_NOOP("Engine", "保存エラー");

// --- call names, spoken before the caller's line
inline constexpr const char* kCallKan = QT_TRANSLATE_NOOP("Engine", "カン");
inline constexpr const char* kCallPon = QT_TRANSLATE_NOOP("Engine", "ポン");
inline constexpr const char* kCallChi = QT_TRANSLATE_NOOP("Engine", "チー");

// --- streak banner: kStreakBefore + name + kStreakMiddle + count + kStreakAfter
inline constexpr const char* kStreakBefore = QT_TRANSLATE_NOOP("Engine", "ただいま、");
inline constexpr const char* kStreakMiddle = QT_TRANSLATE_NOOP("Engine", "さんが");
inline constexpr const char* kStreakAfter = QT_TRANSLATE_NOOP("Engine", "連勝中です！");

// --- cut-in screens
inline constexpr const char* kThreeWins = QT_TRANSLATE_NOOP("Engine", "３連勝です！");
inline constexpr const char* kMinusHundred =
    QT_TRANSLATE_NOOP("Engine", "私の得点がマイナス１００点になります．．．");
inline constexpr const char* kHalved =
    QT_TRANSLATE_NOOP("Engine", "私の得点が半分になります．．．");
inline constexpr const char* kFiveWins = QT_TRANSLATE_NOOP("Engine", "５連勝です！");
inline constexpr const char* kOthersDoubled =
    QT_TRANSLATE_NOOP("Engine", "他の人の得点が２倍になります．．．");
inline constexpr const char* kTenWins =
    QT_TRANSLATE_NOOP("Engine", "１０戦全勝です！あなたはプロです！");
inline constexpr const char* kOthersMax =
    QT_TRANSLATE_NOOP("Engine", "他の人の得点が９９９９９点になります．．．");
inline constexpr const char* kCongratulations =
    QT_TRANSLATE_NOOP("Engine", "やったね！　おめでとうございます！");
// name + kNameSuffix, then kHighScore or a place + kRankedIn
inline constexpr const char* kNameSuffix = QT_TRANSLATE_NOOP("Engine", "さんが");
inline constexpr const char* kHighScore = QT_TRANSLATE_NOOP("Engine", "ハイスコアです！");
inline constexpr const char* kRankedIn = QT_TRANSLATE_NOOP("Engine", "位にランクインしました！");
inline constexpr const char* kWeLostFemale =
    QT_TRANSLATE_NOOP("Engine", "今回は私たちの負けね・・・");
inline constexpr const char* kWeLostMale =
    QT_TRANSLATE_NOOP("Engine", "今回は俺達の負けだな・・・");
inline constexpr const char* kTooBad = QT_TRANSLATE_NOOP("Engine", "うーん、残念。");
inline constexpr std::array<const char*, 3> kPlaces = {
    QT_TRANSLATE_NOOP("Engine", "２番でした・・・"),
    QT_TRANSLATE_NOOP("Engine", "３番でした・・・"),
    QT_TRANSLATE_NOOP("Engine", "４番でした・・・"),
};

// --- settings messages
inline constexpr const char* kSettingsErrorTitle =
    QT_TRANSLATE_NOOP("Engine", "初期値ファイルエラー");
inline constexpr const char* kSettingsErrorText = QT_TRANSLATE_NOOP(
    "Engine",
    "初期値ファイルの処理でエラーが発生しました。\r\nソフトウェアの解凍からやり直して下さい。");
inline constexpr const char* kSettingsRepairTitle =
    QT_TRANSLATE_NOOP("Engine", "初期値ファイルの修復");
inline constexpr const char* kSettingsSetAside = QT_TRANSLATE_NOOP(
    "Engine", "初期値ファイルが使えない状態だったため、別の名前で残して新しく作成しました。");
inline constexpr const char* kSettingsRepaired = QT_TRANSLATE_NOOP(
    "Engine", "初期値ファイルに足りない項目や読めない値があったため、修復しました。");
inline constexpr const char* kSettingsBackup = QT_TRANSLATE_NOOP("Engine", "修復前のファイル: ");
inline constexpr const char* kSettingsNotSaved =
    QT_TRANSLATE_NOOP("Engine", "（ファイルに書き込めないため、修復は今回だけ有効です）");
// kMoreBefore + count + kMoreAfter
inline constexpr const char* kMoreBefore = QT_TRANSLATE_NOOP("Engine", "ほか ");
inline constexpr const char* kMoreAfter = QT_TRANSLATE_NOOP("Engine", " 項目");
inline constexpr const char* kCannotCreate =
    QT_TRANSLATE_NOOP("Engine", "ファイルを作成できません");
// A settings file that may not be read, or a lock another copy holds: the person may try again.
inline constexpr const char* kSettingsRetryText = QT_TRANSLATE_NOOP(
    "Engine",
    "初期値ファイルを読み込めませんでした。\r\n下の原因を取り除いてから、再試行を押して下さい。");
// kLockBusy + the folder locked
inline constexpr const char* kLockBusy = QT_TRANSLATE_NOOP(
    "Engine", "設定ファイルのロックを取得できません（ゲームの別のコピーが保存中です）: ");
// Why a settings key was repaired, and what an empty new value reads as.
inline constexpr const char* kKeyMissing = QT_TRANSLATE_NOOP("Engine", "ありません");
inline constexpr const char* kKeyEmpty = QT_TRANSLATE_NOOP("Engine", "空欄です");
inline constexpr const char* kKeyUnreadable = QT_TRANSLATE_NOOP("Engine", "読めない値です (");
inline constexpr const char* kValueEmpty = QT_TRANSLATE_NOOP("Engine", "空欄");

// --- why a file could not be used (set aside, repaired or not read); the system's own error
// text may follow in brackets
inline constexpr const char* kWhyNoSpace =
    QT_TRANSLATE_NOOP("Engine", "ディスクの空き容量が足りません");
inline constexpr const char* kWhyDenied =
    QT_TRANSLATE_NOOP("Engine", "書き込みまたは読み込みが許可されていません");
inline constexpr const char* kWhyReadOnly = QT_TRANSLATE_NOOP("Engine", "読み取り専用の場所です");
inline constexpr const char* kWhyNotRegular =
    QT_TRANSLATE_NOOP("Engine", "通常のファイルではありません");
inline constexpr const char* kWhyTooLargeSettings =
    QT_TRANSLATE_NOOP("Engine", "ファイルが大きすぎます (1 MB 超)");
inline constexpr const char* kWhyNotText =
    QT_TRANSLATE_NOOP("Engine", "テキストファイルではありません");
// The saved match: kWhyMatchDamaged + what is wrong, or another reason.
inline constexpr const char* kWhyMatchTooLarge =
    QT_TRANSLATE_NOOP("Engine", "ファイルが大きすぎます (64 KB 超)");
inline constexpr const char* kWhyMatchNotRegular =
    QT_TRANSLATE_NOOP("Engine", "64 KB 以下の通常のファイルではありません");
inline constexpr const char* kWhyNotAMatch =
    QT_TRANSLATE_NOOP("Engine", "対戦の記録ではありません");
// kWhyOtherVersion + the version found + kWhyOtherVersionEnd
inline constexpr const char* kWhyOtherVersion =
    QT_TRANSLATE_NOOP("Engine", "別の版のゲームが書いた記録です (版 ");
inline constexpr const char* kWhyOtherVersionEnd = ")";
inline constexpr const char* kWhyMatchDamaged = QT_TRANSLATE_NOOP("Engine", "壊れています: ");
inline constexpr const char* kWhyIncomplete =
    QT_TRANSLATE_NOOP("Engine", "ファイルが途中で切れています");
inline constexpr const char* kWhyNoChecksum =
    QT_TRANSLATE_NOOP("Engine", "チェックサムがありません");
inline constexpr const char* kWhyChecksum = QT_TRANSLATE_NOOP("Engine", "チェックサムが合いません");
// kWhyContents + the field or check that failed (the file's own words, not translated)
inline constexpr const char* kWhyContents = QT_TRANSLATE_NOOP("Engine", "内容が正しくありません: ");
inline constexpr const char* kWhyNotReadable = QT_TRANSLATE_NOOP("Engine", "読み込めません: ");
inline constexpr const char* kWhyBySimulator =
    QT_TRANSLATE_NOOP("Engine", "シミュレータが保存した記録です");
inline constexpr const char* kWhyByProgram =
    QT_TRANSLATE_NOOP("Engine", "ゲームが保存した記録です（シミュレータ用ではありません）");
inline constexpr const char* kWhyOtherSeat =
    QT_TRANSLATE_NOOP("Engine", "あなたが別の席で遊んだ記録です");

// --- defaults written to a new settings file: character names and lines, which are the
// settings file's and never translated (not marked for lupdate)
inline constexpr std::array<const char*, 4> kDefaultSetNames = {
    "ぽこみ",
    "りせら",
    "ぬいか",
    "てろん",
};
inline constexpr std::array<const char*, 9> kDefaultFemaleLines = {
    "しちゃおっと！",
    "チートイツです！",
    "７を出しちゃおっと！",
    "付けちゃおっと！",
    "やったー！上がりです！",
    "さんが今回の優勝者です！",
    "んー、もうちょっとでしたね。次は１番目指して頑張ってね！",
    "はー、まだまだ青いですね。次は気合入れて頑張ってね！",
    "あーあ、バリシケですね。顔を洗って出直してきてね！",
};
inline constexpr std::array<const char*, 9> kDefaultMaleLines = {
    "しておくか！",
    "チートイツだな！",
    "７を出しちゃうぞ！",
    "付けておくか！",
    "よっしゃー！上がりだぜ！",
    "さんが今回の優勝者だ！",
    "んー、もうちょっとだったな。次は１番目指して頑張れよ！",
    "はー、まだまだ青いな。次は気合入れて頑張りな！",
    "あーあ、バリシケじゃん。顔を洗って出直してきな！",
};

// Where a long line is broken; a separator, not a text to translate.
inline constexpr const char* kPeriod = "。";

}  // namespace kavalo::texts
