<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>CutInScreen</name>
    <message>
        <source>クリックまたはEnterで次へ</source>
        <translation>Click or press Enter to continue</translation>
    </message>
</context>
<context>
    <name>Engine</name>
    <message>
        <source>カンできます。カンしますか？</source>
        <translation>You can call kan. Kan?</translation>
    </message>
    <message>
        <source>ポンできます。ポンしますか？</source>
        <translation>You can call pon. Pon?</translation>
    </message>
    <message>
        <source>チーできます。チーしますか？</source>
        <translation>You can call chi. Chi?</translation>
    </message>
    <message>
        <source>ポンに付けますか？</source>
        <translation>Lay it off onto the pon?</translation>
    </message>
    <message>
        <source>もう一度プレイしますか？</source>
        <translation>Play again?</translation>
    </message>
    <message>
        <source>もう一度保存しますか？</source>
        <translation>Save again?</translation>
    </message>
    <message>
        <source>前回の対戦の続きから始めますか？</source>
        <translation>Continue the match you left last time?</translation>
    </message>
    <message>
        <source>ポンするカードを選択して下さい。</source>
        <translation>Select the cards for the pon.</translation>
    </message>
    <message>
        <source>チーするカードを選択して下さい。</source>
        <translation>Select the cards for the chi.</translation>
    </message>
    <message>
        <source>ドローです．．．</source>
        <translation>It&apos;s a draw...</translation>
    </message>
    <message>
        <source>ランキングとハイスコアを保存できませんでした。</source>
        <translation>The ranking and the high score could not be saved.</translation>
    </message>
    <message>
        <source>前回の対戦の記録が使えない状態だったため、別の名前で残しました。</source>
        <translation>The record of the last match could not be used; it was kept under another name.</translation>
    </message>
    <message>
        <source>確認</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>上がり</source>
        <translation>Out</translation>
    </message>
    <message>
        <source>引分け</source>
        <translation>Draw</translation>
    </message>
    <message>
        <source>リトライ</source>
        <translation>Retry</translation>
    </message>
    <message>
        <source>保存エラー</source>
        <translation>Save error</translation>
    </message>
    <message>
        <source>カン</source>
        <translation>Kan! </translation>
    </message>
    <message>
        <source>ポン</source>
        <translation>Pon! </translation>
    </message>
    <message>
        <source>チー</source>
        <translation>Chi! </translation>
    </message>
    <message>
        <source>ただいま、</source>
        <translation>Now </translation>
    </message>
    <message>
        <source>さんが</source>
        <translation>: </translation>
    </message>
    <message>
        <source>連勝中です！</source>
        <translation> wins in a row!</translation>
    </message>
    <message>
        <source>３連勝です！</source>
        <translation>Three wins in a row!</translation>
    </message>
    <message>
        <source>私の得点がマイナス１００点になります．．．</source>
        <translation>My score becomes minus 100...</translation>
    </message>
    <message>
        <source>私の得点が半分になります．．．</source>
        <translation>My score is halved...</translation>
    </message>
    <message>
        <source>５連勝です！</source>
        <translation>Five wins in a row!</translation>
    </message>
    <message>
        <source>他の人の得点が２倍になります．．．</source>
        <translation>The others&apos; scores are doubled...</translation>
    </message>
    <message>
        <source>１０戦全勝です！あなたはプロです！</source>
        <translation>Ten wins out of ten! You are a pro!</translation>
    </message>
    <message>
        <source>他の人の得点が９９９９９点になります．．．</source>
        <translation>The others&apos; scores become 99999...</translation>
    </message>
    <message>
        <source>やったね！&#x3000;おめでとうございます！</source>
        <translation>You did it! Congratulations!</translation>
    </message>
    <message>
        <source>ハイスコアです！</source>
        <translation>A new high score!</translation>
    </message>
    <message>
        <source>位にランクインしました！</source>
        <translation>. place in the ranking!</translation>
    </message>
    <message>
        <source>今回は私たちの負けね・・・</source>
        <translation>We lost this time...</translation>
    </message>
    <message>
        <source>今回は俺達の負けだな・・・</source>
        <translation>We lost this time, huh...</translation>
    </message>
    <message>
        <source>うーん、残念。</source>
        <translation>Hmm, too bad. </translation>
    </message>
    <message>
        <source>２番でした・・・</source>
        <translation>You came 2nd...</translation>
    </message>
    <message>
        <source>３番でした・・・</source>
        <translation>You came 3rd...</translation>
    </message>
    <message>
        <source>４番でした・・・</source>
        <translation>You came 4th...</translation>
    </message>
    <message>
        <source>初期値ファイルエラー</source>
        <translation>Settings file error</translation>
    </message>
    <message>
        <source>初期値ファイルの処理でエラーが発生しました。<byte value="xd"/>
ソフトウェアの解凍からやり直して下さい。</source>
        <translation>An error occurred with the settings file.<byte value="xd"/>
Please install the software again.</translation>
    </message>
    <message>
        <source>初期値ファイルの修復</source>
        <translation>Settings file repaired</translation>
    </message>
    <message>
        <source>初期値ファイルが使えない状態だったため、別の名前で残して新しく作成しました。</source>
        <translation>The settings file could not be used: it was kept under another name and a new one was made.</translation>
    </message>
    <message>
        <source>初期値ファイルに足りない項目や読めない値があったため、修復しました。</source>
        <translation>The settings file lacked keys or held unreadable values: it was repaired.</translation>
    </message>
    <message>
        <source>修復前のファイル: </source>
        <translation>The file before the repair: </translation>
    </message>
    <message>
        <source>（ファイルに書き込めないため、修復は今回だけ有効です）</source>
        <translation>(The file cannot be written: the repair holds for this run only)</translation>
    </message>
    <message>
        <source>ほか </source>
        <translation>and </translation>
    </message>
    <message>
        <source> 項目</source>
        <translation> more</translation>
    </message>
    <message>
        <source>ファイルを作成できません</source>
        <translation>Cannot create the file</translation>
    </message>
    <message>
        <source>初期値ファイルを読み込めませんでした。<byte value="xd"/>
下の原因を取り除いてから、再試行を押して下さい。</source>
        <translation>The settings file could not be read.<byte value="xd"/>
Remove the cause below, then press Retry.</translation>
    </message>
    <message>
        <source>設定ファイルのロックを取得できません（ゲームの別のコピーが保存中です）: </source>
        <translation>Cannot take the settings file&apos;s lock (another copy of the game is saving): </translation>
    </message>
    <message>
        <source>ありません</source>
        <translation>missing</translation>
    </message>
    <message>
        <source>空欄です</source>
        <translation>empty</translation>
    </message>
    <message>
        <source>読めない値です (</source>
        <translation>unreadable value (</translation>
    </message>
    <message>
        <source>空欄</source>
        <translation>empty</translation>
    </message>
    <message>
        <source>ディスクの空き容量が足りません</source>
        <translation>not enough free disk space</translation>
    </message>
    <message>
        <source>書き込みまたは読み込みが許可されていません</source>
        <translation>writing or reading is not permitted</translation>
    </message>
    <message>
        <source>読み取り専用の場所です</source>
        <translation>the place is read-only</translation>
    </message>
    <message>
        <source>通常のファイルではありません</source>
        <translation>not a regular file</translation>
    </message>
    <message>
        <source>ファイルが大きすぎます (1 MB 超)</source>
        <translation>file too large (over 1 MB)</translation>
    </message>
    <message>
        <source>テキストファイルではありません</source>
        <translation>not a text file</translation>
    </message>
    <message>
        <source>ファイルが大きすぎます (64 KB 超)</source>
        <translation>file too large (over 64 KB)</translation>
    </message>
    <message>
        <source>64 KB 以下の通常のファイルではありません</source>
        <translation>not a regular file of at most 64 KB</translation>
    </message>
    <message>
        <source>対戦の記録ではありません</source>
        <translation>not a saved match</translation>
    </message>
    <message>
        <source>別の版のゲームが書いた記録です (版 </source>
        <translation>written by another version of the game (version </translation>
    </message>
    <message>
        <source>壊れています: </source>
        <translation>damaged: </translation>
    </message>
    <message>
        <source>ファイルが途中で切れています</source>
        <translation>the file is cut short</translation>
    </message>
    <message>
        <source>チェックサムがありません</source>
        <translation>no checksum</translation>
    </message>
    <message>
        <source>チェックサムが合いません</source>
        <translation>checksum does not match</translation>
    </message>
    <message>
        <source>内容が正しくありません: </source>
        <translation>wrong contents: </translation>
    </message>
    <message>
        <source>読み込めません: </source>
        <translation>not readable: </translation>
    </message>
    <message>
        <source>シミュレータが保存した記録です</source>
        <translation>saved by the simulator</translation>
    </message>
    <message>
        <source>ゲームが保存した記録です（シミュレータ用ではありません）</source>
        <translation>saved by the game (not for the simulator)</translation>
    </message>
    <message>
        <source>あなたが別の席で遊んだ記録です</source>
        <translation>saved with you at another seat</translation>
    </message>
</context>
<context>
    <name>FileChooser</name>
    <message>
        <source>ｷｬﾝｾﾙ</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>「%1」を読み取れません。</source>
        <translation>Cannot read &quot;%1&quot;.</translation>
    </message>
</context>
<context>
    <name>HelpWindows</name>
    <message>
        <source>□ルール</source>
        <translation>□ Rules</translation>
    </message>
    <message>
        <source>&#x3000;&#x3000;１．ゲームは１０回戦制で点数が１番低い人が勝ちになります。</source>
        <translation>    1. A match is ten games; the player with the lowest score wins.</translation>
    </message>
    <message>
        <source>&#x3000;&#x3000;２．４人で７枚ずつ手札を配ります。</source>
        <translation>    2. Each of the four players is dealt seven cards.</translation>
    </message>
    <message>
        <source>&#x3000;&#x3000;&#x3000;&#x3000;親からさらに1枚カードを引いて役があれば場に出して1枚場に捨てます｡</source>
        <translation>        From the dealer on, each draws a card, lays down any melds, discards one.</translation>
    </message>
    <message>
        <source>&#x3000;&#x3000;&#x3000;&#x3000;役がない場合は1枚場に捨てます｡役を出すか出さないかは自由ですが、</source>
        <translation>        Without a meld, just discard one card. Laying melds is up to you, but</translation>
    </message>
    <message>
        <source>&#x3000;&#x3000;&#x3000;&#x3000;手札を多く持っていると負けたときの点数が高くなります。</source>
        <translation>        the more cards you hold, the higher your score when you lose.</translation>
    </message>
    <message>
        <source>&#x3000;&#x3000;&#x3000;&#x3000;最初に手札が無くなった人が1位になります｡</source>
        <translation>        The first player with an empty hand comes first.</translation>
    </message>
    <message>
        <source>&#x3000;&#x3000;&#x3000;&#x3000;それ以外のプレイヤーは順位と点数が付けられます｡1位はゼロ点です｡</source>
        <translation>        The others get a place and a score. The first scores zero.</translation>
    </message>
    <message>
        <source>&#x3000;&#x3000;３．点数の計算方法</source>
        <translation>    3. Scoring</translation>
    </message>
    <message>
        <source>&#x3000;&#x3000;&#x3000;&#x3000;１から１３まで１０点から１３０点。数字×１０点で計算します。</source>
        <translation>        1 to 13 score 10 to 130 points: the number × 10.</translation>
    </message>
    <message>
        <source>&#x3000;&#x3000;&#x3000;&#x3000;ただし､7を持っている枚数分点数が倍になっていきます｡</source>
        <translation>        But each 7 in your hand doubles the score.</translation>
    </message>
    <message>
        <source>&#x3000;&#x3000;&#x3000;&#x3000;例えば､7を2枚持っていると点数が4倍になります｡</source>
        <translation>        For example, two 7s make the score four times as high.</translation>
    </message>
    <message>
        <source>&#x3000;&#x3000;４．あがり方</source>
        <translation>    4. Going out</translation>
    </message>
    <message>
        <source>&#x3000;&#x3000;&#x3000;&#x3000;①【チートイツ】になったとき。</source>
        <translation>        (1) With [Pairs].</translation>
    </message>
    <message>
        <source>&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;これで上がると他のプレイヤーの点数が2倍になります｡</source>
        <translation>          This doubles the other players&apos; scores.</translation>
    </message>
    <message>
        <source>&#x3000;&#x3000;&#x3000;&#x3000;②手札が無くなったとき｡</source>
        <translation>        (2) With an empty hand.</translation>
    </message>
    <message>
        <source>&#x3000;&#x3000;&#x3000;&#x3000;※場札が2順したらドローです｡</source>
        <translation>        * When the stock has gone round twice, it is a draw.</translation>
    </message>
    <message>
        <source>&#x3000;&#x3000;５．役の説明</source>
        <translation>    5. Melds</translation>
    </message>
    <message>
        <source>&#x3000;&#x3000;&#x3000;&#x3000;①【チートイツ】&#x3000;同じ数字が２枚ずつ揃うと上がりです。</source>
        <translation>        (1) [Pairs]  Four pairs of equal numbers go out.</translation>
    </message>
    <message>
        <source>&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;鳴く場合はどのプレイヤーでも宣言できます｡</source>
        <translation>                     Any player may call it on a discard.</translation>
    </message>
    <message>
        <source>&#x3000;&#x3000;&#x3000;&#x3000;②【カン】&#x3000;&#x3000;&#x3000;&#x3000;同じ数字が４枚揃うと場に出すことができます。</source>
        <translation>        (2) [Kan]    Four cards of one number may be laid down.</translation>
    </message>
    <message>
        <source>&#x3000;&#x3000;&#x3000;&#x3000;③【ポン】&#x3000;&#x3000;&#x3000;&#x3000;同じ数字が３枚揃うと場に出すことができます。</source>
        <translation>        (3) [Pon]    Three cards of one number may be laid down.</translation>
    </message>
    <message>
        <source>&#x3000;&#x3000;&#x3000;&#x3000;④【チー】&#x3000;&#x3000;&#x3000;&#x3000;連続する同じマークの数字が３枚揃うと場に出すことができます。</source>
        <translation>        (4) [Chi]    A run of three in one suit may be laid down.</translation>
    </message>
    <message>
        <source>&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;鳴く場合は次のプレイヤーのみ宣言できます｡</source>
        <translation>                     Only the next player may call it on a discard.</translation>
    </message>
    <message>
        <source>&#x3000;&#x3000;&#x3000;&#x3000;※同時に複数の宣言があるときはチートイツ＞カン＞ポン＞チーの順で</source>
        <translation>        * When several call at once, Pairs &gt; Kan &gt; Pon &gt; Chi:</translation>
    </message>
    <message>
        <source>&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;優先順位の高い人のみ出すことが出来ます。</source>
        <translation>          only the highest call may be laid down.</translation>
    </message>
    <message>
        <source>&#x3000;&#x3000;&#x3000;&#x3000;⑤【７】&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;７のカードは単独で場に出すことができます。</source>
        <translation>        (5) [7]      A 7 may be laid down on its own.</translation>
    </message>
    <message>
        <source>&#x3000;&#x3000;６．自分自身が役を１枚以上場に出しているときは、場に付けることができます。</source>
        <translation>    6. Once you have a meld down, you may lay cards off onto the melds.</translation>
    </message>
    <message>
        <source>&#x3000;&#x3000;７．３連勝したプレイヤーはボーナスとしてそれまでの得点が半分になります。</source>
        <translation>    7. Three wins in a row halve that player&apos;s score as a bonus.</translation>
    </message>
    <message>
        <source>&#x3000;&#x3000;８．５連勝したらボーナスとして他のプレイヤーの得点が２倍になります。</source>
        <translation>    8. Five wins in a row double the other players&apos; scores as a bonus.</translation>
    </message>
    <message>
        <source>&#x3000;&#x3000;９．最後にベストテンのランキングが表示されます。</source>
        <translation>    9. At the end the best-ten ranking is shown.</translation>
    </message>
    <message>
        <source>&#x3000;&#x3000;10．ジョーカーは使用しません。</source>
        <translation>   10. No jokers are used.</translation>
    </message>
    <message>
        <source>ルール説明</source>
        <translation>Rules</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>ﾊﾞｰｼﾞｮﾝ情報</source>
        <translation>About</translation>
    </message>
    <message>
        <source>OrivaのKavalo</source>
        <translation>Kavalo by Oriva</translation>
    </message>
</context>
<context>
    <name>History</name>
    <message>
        <source>Qt SQL のドライバ %1 がありません</source>
        <translation>the Qt SQL driver %1 is missing</translation>
    </message>
    <message>
        <source>成績の記録に使う SQLite のドライバ（Qt SQL の %1）がないため、成績は記録されません。
パッケージ libqt6sql6-sqlite（Debian・Ubuntu）を入れると記録されるようになります。</source>
        <translation>The SQLite driver of the history (Qt SQL&apos;s %1) is missing, so results will not be recorded.
Install the package libqt6sql6-sqlite (Debian, Ubuntu) to record them.</translation>
    </message>
    <message>
        <source>成績の記録ファイルを開けません。成績は記録されません。</source>
        <translation>The history file cannot be opened. Results will not be recorded.</translation>
    </message>
    <message>
        <source>版 %1 の記録です</source>
        <translation>written by version %1</translation>
    </message>
    <message>
        <source>成績の記録ファイルは新しい版のものです。成績は記録されません。</source>
        <translation>The history file is from a newer version. Results will not be recorded.</translation>
    </message>
    <message>
        <source>成績の記録ファイルではありません</source>
        <translation>not a history file</translation>
    </message>
    <message>
        <source>記録の表が足りません</source>
        <translation>tables are missing</translation>
    </message>
    <message>
        <source>成績の記録ファイルが読めません。成績は記録されません。</source>
        <translation>The history file cannot be read. Results will not be recorded.</translation>
    </message>
    <message>
        <source>成績の記録ファイルが読めないため、別の名前で残して新しく始めました。</source>
        <translation>The history file could not be read; it was kept under another name and a new one was started.</translation>
    </message>
    <message>
        <source>ファイルの名前を変えられません</source>
        <translation>the file cannot be renamed</translation>
    </message>
    <message>
        <source>成績を記録できませんでした。この対戦の成績は記録されません。</source>
        <translation>The results could not be recorded. This match will not be in the history.</translation>
    </message>
</context>
<context>
    <name>MessageBox</name>
    <message>
        <source>はい</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>いいえ</source>
        <translation>No</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>再試行</source>
        <translation>Retry</translation>
    </message>
</context>
<context>
    <name>OptionsWindow</name>
    <message>
        <source>素材情報を初期化します。よろしいですか？</source>
        <translation>The materials are reset to the defaults. Are you sure?</translation>
    </message>
    <message>
        <source>素材情報初期化</source>
        <translation>Reset materials</translation>
    </message>
    <message>
        <source>素材情報</source>
        <translation>Materials</translation>
    </message>
    <message>
        <source>素材情報の初期化に失敗しました。</source>
        <translation>The materials could not be reset.</translation>
    </message>
    <message>
        <source>初期化失敗！</source>
        <translation>Reset failed!</translation>
    </message>
    <message>
        <source>プレイ中顔表示用：</source>
        <translation>Face while playing:</translation>
    </message>
    <message>
        <source>ﾌﾟﾚｲﾔｰが１位のとき表示用：</source>
        <translation>When the player wins:</translation>
    </message>
    <message>
        <source>ｺﾝﾋﾟｭｰﾀが１位のとき表示用：</source>
        <translation>When a computer wins:</translation>
    </message>
    <message>
        <source>ﾊｲｽｺｱorﾗﾝｸｲﾝのとき表示用：</source>
        <translation>High score or ranked:</translation>
    </message>
    <message>
        <source>カン、ポン、チーするとき：</source>
        <translation>Kan, pon, chi:</translation>
    </message>
    <message>
        <source>チートイツのとき：</source>
        <translation>Pairs:</translation>
    </message>
    <message>
        <source>７を出すとき：</source>
        <translation>Laying a 7:</translation>
    </message>
    <message>
        <source>場に付けるとき：</source>
        <translation>Laying off:</translation>
    </message>
    <message>
        <source>上がるとき：</source>
        <translation>Going out:</translation>
    </message>
    <message>
        <source>１位のとき：</source>
        <translation>1st place:</translation>
    </message>
    <message>
        <source>２位のとき：</source>
        <translation>2nd place:</translation>
    </message>
    <message>
        <source>３位のとき：</source>
        <translation>3rd place:</translation>
    </message>
    <message>
        <source>４位のとき：</source>
        <translation>4th place:</translation>
    </message>
    <message>
        <source>ＢＧＭ：</source>
        <translation>Music:</translation>
    </message>
    <message>
        <source>勝った時：</source>
        <translation>Game won:</translation>
    </message>
    <message>
        <source>負けた時：</source>
        <translation>Game lost:</translation>
    </message>
    <message>
        <source>１位の時：</source>
        <translation>Match won:</translation>
    </message>
    <message>
        <source>２位以下の時：</source>
        <translation>Match lost:</translation>
    </message>
    <message>
        <source>１位の時のボイス：</source>
        <translation>Voice, won:</translation>
    </message>
    <message>
        <source>２位以下の時のボイス：</source>
        <translation>Voice, lost:</translation>
    </message>
    <message>
        <source>ｵﾌﾟｼｮﾝの設定</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>画像</source>
        <translation>Pictures</translation>
    </message>
    <message>
        <source>セリフ女性</source>
        <translation>Lines (f)</translation>
    </message>
    <message>
        <source>セリフ男性</source>
        <translation>Lines (m)</translation>
    </message>
    <message>
        <source>サウンド</source>
        <translation>Sounds</translation>
    </message>
    <message>
        <source>適用</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>終了</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>追加する画像を指定してください。</source>
        <translation>Choose the pictures to add.</translation>
    </message>
    <message>
        <source>区分</source>
        <translation>Action</translation>
    </message>
    <message>
        <source>追加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>削除</source>
        <translation>Drop</translation>
    </message>
    <message>
        <source>変更</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>画像№</source>
        <translation>Picture No.</translation>
    </message>
    <message>
        <source>画像の指定</source>
        <translation>Pictures</translation>
    </message>
    <message>
        <source>性別</source>
        <translation>Sex</translation>
    </message>
    <message>
        <source>女性</source>
        <translation>Female</translation>
    </message>
    <message>
        <source>男性</source>
        <translation>Male</translation>
    </message>
    <message>
        <source>名前（全角４文字以内）</source>
        <translation>Name (4 wide chars max.)</translation>
    </message>
    <message>
        <source>プレイ中のセリフ</source>
        <translation>Lines while playing</translation>
    </message>
    <message>
        <source>プレイ後のセリフ</source>
        <translation>Lines after a match</translation>
    </message>
    <message>
        <source>サウンドの指定</source>
        <translation>Sounds</translation>
    </message>
    <message>
        <source>プレイ中のサウンド</source>
        <translation>Sounds while playing</translation>
    </message>
    <message>
        <source>プレイ終了後のサウンド</source>
        <translation>Sounds after a match</translation>
    </message>
    <message>
        <source>これ以上画像は追加できません！</source>
        <translation>No more pictures can be added!</translation>
    </message>
    <message>
        <source>指定エラー</source>
        <translation>Selection error</translation>
    </message>
    <message>
        <source>削除する画像№を選択してください。</source>
        <translation>Choose the number of the pictures to delete.</translation>
    </message>
    <message>
        <source>これ以上画像は削除できません！</source>
        <translation>No more pictures can be deleted!</translation>
    </message>
    <message>
        <source>変更する画像№と画像を指定してください。</source>
        <translation>Choose the number and the pictures to change.</translation>
    </message>
    <message>
        <source>画像ファイルの指定</source>
        <translation>Choose a picture file</translation>
    </message>
    <message>
        <source>サウンドファイルの指定</source>
        <translation>Choose a sound file</translation>
    </message>
    <message>
        <source>保存できなかった変更があります。終了しますか？</source>
        <translation>Some changes could not be saved. Close anyway?</translation>
    </message>
    <message>
        <source>入力エラー</source>
        <translation>Input error</translation>
    </message>
    <message>
        <source>画像ファイルを指定して下さい！</source>
        <translation>Choose the picture files!</translation>
    </message>
    <message>
        <source>プレイヤーの名前を入力して下さい！</source>
        <translation>Enter the player&apos;s name!</translation>
    </message>
    <message>
        <source>名前は全角４文字以内で入力して下さい！</source>
        <translation>Enter a name of at most 4 wide characters!</translation>
    </message>
    <message>
        <source>画像情報</source>
        <translation>Pictures</translation>
    </message>
    <message>
        <source>画像情報を追加します。よろしいですか？</source>
        <translation>The pictures are added. Are you sure?</translation>
    </message>
    <message>
        <source>画像の追加</source>
        <translation>Add pictures</translation>
    </message>
    <message>
        <source>画像情報を追加しました。</source>
        <translation>The pictures were added.</translation>
    </message>
    <message>
        <source>追加完了！</source>
        <translation>Added!</translation>
    </message>
    <message>
        <source>画像情報を削除します。よろしいですか？</source>
        <translation>The pictures are deleted. Are you sure?</translation>
    </message>
    <message>
        <source>画像の削除</source>
        <translation>Delete pictures</translation>
    </message>
    <message>
        <source>画像情報を削除しました。</source>
        <translation>The pictures were deleted.</translation>
    </message>
    <message>
        <source>削除完了！</source>
        <translation>Deleted!</translation>
    </message>
    <message>
        <source>画像情報を変更します。よろしいですか？</source>
        <translation>The pictures are changed. Are you sure?</translation>
    </message>
    <message>
        <source>画像の変更</source>
        <translation>Change pictures</translation>
    </message>
    <message>
        <source>画像情報を変更しました。</source>
        <translation>The pictures were changed.</translation>
    </message>
    <message>
        <source>変更完了！</source>
        <translation>Changed!</translation>
    </message>
    <message>
        <source>コンピュータのセリフを全て入力して下さい！</source>
        <translation>Enter every line of the computer players!</translation>
    </message>
    <message>
        <source>サウンド情報を全て入力して下さい！</source>
        <translation>Enter every sound!</translation>
    </message>
    <message>
        <source>セリフ情報を更新します。よろしいですか？</source>
        <translation>The lines are updated. Are you sure?</translation>
    </message>
    <message>
        <source>セリフの更新</source>
        <translation>Update lines</translation>
    </message>
    <message>
        <source>セリフ情報</source>
        <translation>Lines</translation>
    </message>
    <message>
        <source>セリフ情報を変更しました。</source>
        <translation>The lines were changed.</translation>
    </message>
    <message>
        <source>サウンド情報を更新します。よろしいですか？</source>
        <translation>The sounds are updated. Are you sure?</translation>
    </message>
    <message>
        <source>サウンドの更新</source>
        <translation>Update sounds</translation>
    </message>
    <message>
        <source>サウンド情報</source>
        <translation>Sounds</translation>
    </message>
    <message>
        <source>サウンド情報を変更しました。</source>
        <translation>The sounds were changed.</translation>
    </message>
</context>
<context>
    <name>RankingWindow</name>
    <message>
        <source>１位</source>
        <translation>1st</translation>
    </message>
    <message>
        <source>２位</source>
        <translation>2nd</translation>
    </message>
    <message>
        <source>３位</source>
        <translation>3rd</translation>
    </message>
    <message>
        <source>４位</source>
        <translation>4th</translation>
    </message>
    <message>
        <source>５位</source>
        <translation>5th</translation>
    </message>
    <message>
        <source>６位</source>
        <translation>6th</translation>
    </message>
    <message>
        <source>７位</source>
        <translation>7th</translation>
    </message>
    <message>
        <source>８位</source>
        <translation>8th</translation>
    </message>
    <message>
        <source>９位</source>
        <translation>9th</translation>
    </message>
    <message>
        <source>１０位</source>
        <translation>10th</translation>
    </message>
    <message>
        <source>ランキング</source>
        <translation>Ranking</translation>
    </message>
    <message>
        <source>名前</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>得点</source>
        <translation>Score</translation>
    </message>
    <message>
        <source>日付</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>時間</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>ＯＫ</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>現在のランキング情報をクリアします。よろしいですか？</source>
        <translation>The ranking is cleared. Are you sure?</translation>
    </message>
    <message>
        <source>ランキングのクリア</source>
        <translation>Clear ranking</translation>
    </message>
    <message>
        <source>ランキング情報をクリアしました。</source>
        <translation>The ranking was cleared.</translation>
    </message>
    <message>
        <source>クリア完了！</source>
        <translation>Cleared!</translation>
    </message>
</context>
<context>
    <name>ReplayWindow</name>
    <message>
        <source>配る</source>
        <translation>Deal</translation>
    </message>
    <message>
        <source>引く</source>
        <translation>Draw</translation>
    </message>
    <message>
        <source>山の作り直し</source>
        <translation>Stock made again from the pile</translation>
    </message>
    <message>
        <source>ゲーム終了</source>
        <translation>Game over</translation>
    </message>
    <message>
        <source>場に出す</source>
        <translation>Lays down</translation>
    </message>
    <message>
        <source>パス</source>
        <translation>Pass</translation>
    </message>
    <message>
        <source>付ける</source>
        <translation>Lay off</translation>
    </message>
    <message>
        <source>捨てる</source>
        <translation>Discard</translation>
    </message>
    <message>
        <source>山</source>
        <translation>Stock</translation>
    </message>
    <message>
        <source>捨て札</source>
        <translation>Discards</translation>
    </message>
    <message>
        <source>前のゲーム</source>
        <translation>Previous game</translation>
    </message>
    <message>
        <source>再生/停止</source>
        <translation>Play/Pause</translation>
    </message>
    <message>
        <source>書き出す…</source>
        <translation>Export…</translation>
    </message>
    <message>
        <source>開く…</source>
        <translation>Open…</translation>
    </message>
    <message>
        <source>そのゲームはありません。</source>
        <translation>There is no such game.</translation>
    </message>
    <message>
        <source>第%1ゲーム</source>
        <translation>Game %1</translation>
    </message>
    <message>
        <source>ゲームがありません。</source>
        <translation>The file holds no game.</translation>
    </message>
    <message>
        <source>書き出せませんでした。</source>
        <translation>The game could not be exported.</translation>
    </message>
    <message>
        <source>このファイルは開けません。</source>
        <translation>This file cannot be opened.</translation>
    </message>
    <message>
        <source>ゲームを見る</source>
        <translation>View games</translation>
    </message>
    <message>
        <source>まだ終わったゲームがありません。</source>
        <translation>No game has finished yet.</translation>
    </message>
    <message>
        <source>まだ記録されたゲームはありません。対戦を始めると、終わったゲームがここに並びます。</source>
        <translation>No game recorded yet. Once you play a match, its finished games are listed here.</translation>
    </message>
    <message>
        <source>レビュー(&amp;R)</source>
        <translation>&amp;Review</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>レビュー欄(&amp;P)</source>
        <translation>Review &amp;panel</translation>
    </message>
    <message>
        <source>グラフは表示できません。</source>
        <translation>The graph cannot be shown.</translation>
    </message>
    <message>
        <source>レビューを中止しました。</source>
        <translation>The review was stopped.</translation>
    </message>
    <message>
        <source>このゲームはまだレビューしていません。「レビュー」で始めます。</source>
        <translation>This game has not been reviewed yet. &quot;Review&quot; starts it.</translation>
    </message>
    <message>
        <source>このゲーム: 一致 %1%  損失 %2（%3手）</source>
        <translation>This game: agreement %1%  lost %2 (%3 decisions)</translation>
    </message>
    <message>
        <source>対戦: 一致 %1%  損失 %2（%3/%4ゲーム）</source>
        <translation>Match: agreement %1%  lost %2 (%3/%4 games)</translation>
    </message>
    <message>
        <source>この先に最初の判断があります。</source>
        <translation>The first decision comes later.</translation>
    </message>
    <message>
        <source>判断 %1: 評価できませんでした。</source>
        <translation>Decision %1: could not be weighed.</translation>
    </message>
    <message>
        <source>判断 %1/%2  損失 %3</source>
        <translation>Decision %1/%2  lost %3</translation>
    </message>
    <message>
        <source>選んだ手・最善手</source>
        <translation>chosen, best</translation>
    </message>
    <message>
        <source>選んだ手</source>
        <translation>chosen</translation>
    </message>
    <message>
        <source>最善手</source>
        <translation>best</translation>
    </message>
    <message>
        <source>いまの手</source>
        <translation>this decision</translation>
    </message>
    <message>
        <source>判断</source>
        <translation>Decision</translation>
    </message>
    <message>
        <source>期待値（低いほど良い）</source>
        <translation>Expected result (lower is better)</translation>
    </message>
    <message>
        <source>疑問手</source>
        <translation>dubious</translation>
    </message>
    <message>
        <source>悪手</source>
        <translation>blunder</translation>
    </message>
    <message>
        <source>損失 %1</source>
        <translation>lost %1</translation>
    </message>
    <message>
        <source>対戦を選び、ゲームをダブルクリックするか Enter で再生します。</source>
        <translation>Choose a match, then double-click a game or press Enter to replay it.</translation>
    </message>
    <message>
        <source>見る(&amp;V)</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Kavalo の記録 (*.json)</source>
        <translation>Kavalo records (*.json)</translation>
    </message>
    <message>
        <source>すべてのファイル (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message>
        <source>場所:</source>
        <translation>Look in:</translation>
    </message>
    <message>
        <source>ファイル名:</source>
        <translation>File name:</translation>
    </message>
    <message>
        <source>ファイルの種類:</source>
        <translation>Files of type:</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>開く</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>%1 はもうあります。置き換えますか？</source>
        <translation>%1 already exists. Replace it?</translation>
    </message>
</context>
<context>
    <name>ResultsWindow</name>
    <message>
        <source>１回戦</source>
        <translation>Game 1</translation>
    </message>
    <message>
        <source>２回戦</source>
        <translation>Game 2</translation>
    </message>
    <message>
        <source>３回戦</source>
        <translation>Game 3</translation>
    </message>
    <message>
        <source>４回戦</source>
        <translation>Game 4</translation>
    </message>
    <message>
        <source>５回戦</source>
        <translation>Game 5</translation>
    </message>
    <message>
        <source>６回戦</source>
        <translation>Game 6</translation>
    </message>
    <message>
        <source>７回戦</source>
        <translation>Game 7</translation>
    </message>
    <message>
        <source>８回戦</source>
        <translation>Game 8</translation>
    </message>
    <message>
        <source>９回戦</source>
        <translation>Game 9</translation>
    </message>
    <message>
        <source>１０回戦</source>
        <translation>Game 10</translation>
    </message>
    <message>
        <source>合計</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>順位</source>
        <translation>Place</translation>
    </message>
    <message>
        <source>連勝ボーナス</source>
        <translation>Streak bonus</translation>
    </message>
    <message>
        <source>対戦結果</source>
        <translation>Results</translation>
    </message>
    <message>
        <source>ＯＫ</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>SaveFailure</name>
    <message>
        <source>を保存できませんでした。
</source>
        <translation> could not be saved.
</translation>
    </message>
    <message>
        <source>

もう一度保存しますか？</source>
        <translation>

Save again?</translation>
    </message>
    <message>
        <source>保存エラー</source>
        <translation>Save error</translation>
    </message>
</context>
<context>
    <name>StartMenu</name>
    <message>
        <source>あなた</source>
        <translation>You</translation>
    </message>
    <message>
        <source>コンピュータ</source>
        <translation>Computer</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>ランキングを見る</source>
        <translation>Ranking</translation>
    </message>
    <message>
        <source>オプション</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>素材初期化</source>
        <translation>Reset materials</translation>
    </message>
    <message>
        <source>あなた役で使用する画像をクリックして下さい。</source>
        <translation>Click the picture you play as.</translation>
    </message>
    <message>
        <source>プレイヤー選択</source>
        <translation>Your player</translation>
    </message>
    <message>
        <source>この画像でよろしいですか？</source>
        <translation>Play as this picture?</translation>
    </message>
    <message>
        <source>プレイヤー確認</source>
        <translation>Confirm your player</translation>
    </message>
    <message>
        <source>コンピュータ役で使用する画像３枚をクリックして下さい。</source>
        <translation>Click three pictures for the computer players.</translation>
    </message>
    <message>
        <source>コンピュータ選択</source>
        <translation>Computer players</translation>
    </message>
    <message>
        <source><byte value="xd"/>
この３枚の画像でよろしいですか？</source>
        <translation><byte value="xd"/>
Play against these three?</translation>
    </message>
    <message>
        <source>コンピュータ確認</source>
        <translation>Confirm the computer players</translation>
    </message>
</context>
<context>
    <name>StatisticsWindow</name>
    <message>
        <source>成績</source>
        <translation>Statistics</translation>
    </message>
    <message>
        <source>名前</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>対戦数</source>
        <translation>Matches</translation>
    </message>
    <message>
        <source>１位</source>
        <translation>1st</translation>
    </message>
    <message>
        <source>平均</source>
        <translation>Average</translation>
    </message>
    <message>
        <source>最高</source>
        <translation>Best</translation>
    </message>
    <message>
        <source>ﾁｰﾄｲﾂ</source>
        <translation>Pairs</translation>
    </message>
    <message>
        <source>合計点</source>
        <translation>Total score</translation>
    </message>
    <message>
        <source>ランキング１０位</source>
        <translation>10th in the ranking</translation>
    </message>
    <message>
        <source>対戦</source>
        <translation>Match</translation>
    </message>
    <message>
        <source>ＯＫ</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>まだ終わった対戦はありません。
１０回戦を終えると、ここに成績が表示されます。</source>
        <translation>No finished match yet.
Once ten games are played, the results show here.</translation>
    </message>
    <message>
        <source>（終わった対戦はまだありません）</source>
        <translation> (no finished match yet)</translation>
    </message>
    <message>
        <source>ゲームを見る…</source>
        <translation>View games…</translation>
    </message>
</context>
<context>
    <name>TableWindow</name>
    <message>
        <source>ふつう</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>つよい</source>
        <translation>Strong</translation>
    </message>
    <message>
        <source>捨て札：%1（%2）</source>
        <translation>Discard: %1 (from %2)</translation>
    </message>
    <message>
        <source>%1回戦</source>
        <translation>Game %1</translation>
    </message>
    <message>
        <source>ゲーム速度(&amp;P)</source>
        <translation>&amp;Pace</translation>
    </message>
    <message>
        <source>標準</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>速い</source>
        <translation>Fast</translation>
    </message>
    <message>
        <source>最速</source>
        <translation>Fastest</translation>
    </message>
    <message>
        <source>ボイス(&amp;V)</source>
        <translation>&amp;Voices</translation>
    </message>
    <message>
        <source>ジングル(&amp;J)</source>
        <translation>&amp;Jingles</translation>
    </message>
    <message>
        <source>強さ(&amp;T)</source>
        <translation>S&amp;trength</translation>
    </message>
    <message>
        <source>成績(&amp;K)</source>
        <translation>&amp;Statistics</translation>
    </message>
    <message>
        <source>ゲーム速度などの設定</source>
        <translation>The game speed and other preferences</translation>
    </message>
    <message>
        <source>OrivaのKavalo(Ver1.10)</source>
        <translation>Kavalo by Oriva (Ver1.10)</translation>
    </message>
    <message>
        <source>ﾌｧｲﾙ(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>ゲーム開始(&amp;S)</source>
        <translation>&amp;Start game</translation>
    </message>
    <message>
        <source>ＢＧＭ演奏(&amp;G)</source>
        <translation>Back&amp;ground music</translation>
    </message>
    <message>
        <source>ヒント(&amp;H)</source>
        <translation>&amp;Hint</translation>
    </message>
    <message>
        <source>最初から始める(&amp;R)</source>
        <translation>&amp;Restart</translation>
    </message>
    <message>
        <source>ランキングのクリア(&amp;Ｃ)</source>
        <translation>&amp;Clear ranking</translation>
    </message>
    <message>
        <source>終了(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>ﾍﾙﾌﾟ(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>ルール説明(&amp;B)</source>
        <translation>Game rules (&amp;B)</translation>
    </message>
    <message>
        <source>ﾊﾞｰｼﾞｮﾝ情報(&amp;A)</source>
        <translation>&amp;About</translation>
    </message>
    <message>
        <source>ハイスコアの人</source>
        <translation>High score by</translation>
    </message>
    <message>
        <source>ハイスコア</source>
        <translation>High score</translation>
    </message>
    <message>
        <source>残り</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>ﾁｰﾄｲﾂ</source>
        <translation>Pairs</translation>
    </message>
    <message>
        <source>ｶﾝ</source>
        <translation>Kan</translation>
    </message>
    <message>
        <source>ﾎﾟﾝ</source>
        <translation>Pon</translation>
    </message>
    <message>
        <source>ﾁｰ</source>
        <translation>Chi</translation>
    </message>
    <message>
        <source>付ける</source>
        <translation>Lay off</translation>
    </message>
    <message>
        <source>捨てる</source>
        <translation>Discard</translation>
    </message>
    <message>
        <source>質問の間に「%1」が押されました。</source>
        <translation>“%1” was chosen while a question was open.</translation>
    </message>
    <message>
        <source>対戦は次回の起動時に続けられます。終了しますか？</source>
        <translation>The match can be continued at the next start. Quit?</translation>
    </message>
    <message>
        <source>終了しますか？</source>
        <translation>Quit?</translation>
    </message>
    <message>
        <source>終了</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>ﾌｧｲﾙ → ゲーム開始 (Ctrl+S) で対戦を始めます</source>
        <translation>File → Start game (Ctrl+S) starts a match</translation>
    </message>
    <message>
        <source>%1の番です</source>
        <translation>%1&apos;s turn</translation>
    </message>
    <message>
        <source>あなたの番です：ﾁｰﾄｲﾂ (T) で上がれます</source>
        <translation>Your turn: Pairs (T) wins the game</translation>
    </message>
    <message>
        <source>あなたの番です</source>
        <translation>Your turn</translation>
    </message>
    <message>
        <source>あなたの番です：ﾎﾟﾝする札を２枚選んで下さい</source>
        <translation>Your turn: choose the two cards for the Pon</translation>
    </message>
    <message>
        <source>あなたの番です：ﾁｰする札を２枚選んで下さい</source>
        <translation>Your turn: choose the two cards for the Chi</translation>
    </message>
    <message>
        <source>あなたの番です：%1 で場に出せます。捨てるなら 捨てる (D)</source>
        <translation>Your turn: %1 lays cards down; or Discard (D)</translation>
    </message>
    <message>
        <source>・</source>
        <translation>, </translation>
    </message>
    <message>
        <source>あなたの番です：捨てる札を選んで下さい</source>
        <translation>Your turn: choose a card to discard</translation>
    </message>
    <message>
        <source>対戦中です。最初から始めると、この対戦は失われます。よろしいですか？</source>
        <translation>A match is in progress. Restarting loses this match. Continue?</translation>
    </message>
    <message>
        <source>最初から始めますか？</source>
        <translation>Restart?</translation>
    </message>
    <message>
        <source>最初から始める</source>
        <translation>Restart</translation>
    </message>
    <message>
        <source>メンバを変更しますか？</source>
        <translation>Change the members?</translation>
    </message>
    <message>
        <source>対戦中です。終了しますか？</source>
        <translation>A match is in progress. Quit?</translation>
    </message>
    <message>
        <source>前のゲームを見る(&amp;L)</source>
        <translation>View &amp;last game</translation>
    </message>
</context>
</TS>
