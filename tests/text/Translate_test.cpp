/*
 * Pins down the text catalogue: what each entry says in six languages, how it is looked up by
 * name, and what odd language, state or variant numbers give. The catalogue is reached through
 * static calls, so its language provider, variant picker and site addresses are shared by the
 * whole process. The fixture installs its own provider before each test and resets all three
 * afterwards, so one test's wiring does not leak into the next. A table pairs entry names with
 * their functions, and the broad tests sweep it once for each language. The last test changes the
 * wiring while other threads are reading.
 */
#include "text/Translate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace truco {
namespace {

// Language numbers run from 0 to 5 in the order English, Portuguese, Spanish, French, Italian,
// German. Expected lists in these tests use the same order, so a text's position is its language
// number.
constexpr int LANGUAGES = 6;

// Stands in for a caller's own enum, and only the numbers matter: Shuffling is 1, EndGame and
// EndGameByTime share one text, and Beyond is the first number past the thirteen known states, 0
// to 12.
enum class MatchState { Waiting, Shuffling, EndGame = 10, EndGameByTime = 12, Beyond = 13 };

// Installs a language the test controls, and puts the default wiring back afterwards.
class TranslateTest : public ::testing::Test {
  protected:
    // The provider reads the member at each lookup instead of capturing a number, so a later Speak
    // takes effect without installing anything again. It holds this, and so must be gone before
    // the fixture is.
    void SetUp() override {
        Translate::SetLanguageProvider([this] { return _language.load(); });
    }
    // Empty functions take out the installed ones. Pickers set by tests may point at locals that
    // are already gone by now, so no text with variants may be looked up before this reset.
    void TearDown() override {
        Translate::SetLanguageProvider({});
        Translate::SetVariantPicker({});
        Translate::SetSiteAddresses(SiteAddresses{});
    }
    // Passes the number on unchecked, which lets tests try languages that do not exist, such as -1
    // or 1000.
    void Speak(int language) { _language = language; }

    // Element n of the result is the text in language n. The language stays at 5, German,
    // afterwards, so a test that goes on to expect another one must call Speak again.
    std::vector<std::string> InEveryLanguage(std::string (*entry)()) {
        std::vector<std::string> texts;
        for (int language = 0; language < LANGUAGES; ++language) {
            Speak(language);
            texts.push_back(entry());
        }
        return texts;
    }

    // Atomic because the thread test calls Speak while readers fetch the value through the
    // provider. Zero makes every test of the fixture start in English.
    std::atomic<int> _language{0};
};

using Entry = std::string (*)();

// Holds the entries that take no argument and give the same text at each call in one language,
// plus nothing for HowToPlay, AgreeChallenge and DisagreeChallenge, which the tests treat by hand.
// A new plain entry needs a row here and new totals in the catalogue test below, or that test
// fails.
const std::vector<std::pair<std::string_view, Entry>> PLAIN_ENTRIES = {
    {"TitleMainMenu", &Translate::TitleMainMenu},
    {"SubTitle", &Translate::SubTitle},
    {"SinglePlayer", &Translate::SinglePlayer},
    {"Store", &Translate::Store},
    {"Statistics", &Translate::Statistics},
    {"Exit", &Translate::Exit},
    {"TitleDailyRewards", &Translate::TitleDailyRewards},
    {"TitleConfig", &Translate::TitleConfig},
    {"General", &Translate::General},
    {"Language", &Translate::Language},
    {"Music", &Translate::Music},
    {"Effects", &Translate::Effects},
    {"Deck", &Translate::Deck},
    {"Dirty", &Translate::Dirty},
    {"Clean", &Translate::Clean},
    {"Opponents", &Translate::Opponents},
    {"Classic", &Translate::Classic},
    {"About", &Translate::About},
    {"Version", &Translate::Version},
    {"CreatedBy", &Translate::CreatedBy},
    {"NameCreater", &Translate::NameCreater},
    {"Back", &Translate::Back},
    {"PartnerCards", &Translate::PartnerCards},
    {"ListTrumps", &Translate::ListTrumps},
    {"Pause", &Translate::Pause},
    {"Match", &Translate::Match},
    {"Round", &Translate::Round},
    {"Elapsed", &Translate::Elapsed},
    {"Waiting", &Translate::Waiting},
    {"BoxGiveUp", &Translate::BoxGiveUp},
    {"MsgEx04", &Translate::MsgEx04},
    {"MsgEx05", &Translate::MsgEx05},
    {"MsgEx06", &Translate::MsgEx06},
    {"MsgEx07", &Translate::MsgEx07},
    {"MsgEx08", &Translate::MsgEx08},
    {"MsgEx09", &Translate::MsgEx09},
    {"MsgEx10", &Translate::MsgEx10},
    {"MsgEx11", &Translate::MsgEx11},
    {"MsgEx17", &Translate::MsgEx17},
    {"TitleStatistics", &Translate::TitleStatistics},
    {"AskTruco", &Translate::AskTruco},
    {"Matches", &Translate::Matches},
    {"Games", &Translate::Games},
    {"Wins", &Translate::Wins},
    {"Successful", &Translate::Successful},
    {"Points", &Translate::Points},
    {"PtsPerMatches", &Translate::PtsPerMatches},
    {"PtsPerGames", &Translate::PtsPerGames},
    {"PtsRank", &Translate::PtsRank},
    {"TotalGames", &Translate::TotalGames},
    {"Inventory", &Translate::Inventory},
    {"CurrentItems", &Translate::CurrentItems},
    {"CurrentName", &Translate::CurrentName},
    {"NewName", &Translate::NewName},
    {"QuestionChangeName", &Translate::QuestionChangeName},
    {"TypeNewName", &Translate::TypeNewName},
    {"InvalidName", &Translate::InvalidName},
    {"NotCoinsToChangeName", &Translate::NotCoinsToChangeName},
    {"TitleAchievements", &Translate::TitleAchievements},
    {"Trophies", &Translate::Trophies},
    {"Medals", &Translate::Medals},
    {"Beginner", &Translate::Beginner},
    {"Amateur", &Translate::Amateur},
    {"Expert", &Translate::Expert},
    {"TitleLeaderboards", &Translate::TitleLeaderboards},
    {"MsgConnectGPG", &Translate::MsgConnectGPG},
    {"Congratulations", &Translate::Congratulations},
    {"TitleStore", &Translate::TitleStore},
    {"Gems", &Translate::Gems},
    {"Day", &Translate::Day},
    {"GiveUp", &Translate::GiveUp},
    {"CreatePrivateRoom", &Translate::CreatePrivateRoom},
    {"CreatePublicRoom", &Translate::CreatePublicRoom},
    {"JoinPrivateRoom", &Translate::JoinPrivateRoom},
    {"QuestionJoinPublicRoom", &Translate::QuestionJoinPublicRoom},
    {"QuestionCreatePublicRoom", &Translate::QuestionCreatePublicRoom},
    {"Room", &Translate::Room},
    {"Password", &Translate::Password},
    {"ListOfPlayer", &Translate::ListOfPlayer},
    {"TypeRoom", &Translate::TypeRoom},
    {"TypePassword", &Translate::TypePassword},
    {"English", &Translate::English},
    {"Portuguese", &Translate::Portuguese},
    {"Spanish", &Translate::Spanish},
    {"French", &Translate::French},
    {"Italian", &Translate::Italian},
    {"German", &Translate::German},
    {"Accept", &Translate::Accept},
    {"Run", &Translate::Run},
    {"Six", &Translate::Six},
    {"Nine", &Translate::Nine},
    {"Twelve", &Translate::Twelve},
    {"TeamBlue", &Translate::TeamBlue},
    {"TeamRed", &Translate::TeamRed},
    {"Draw", &Translate::Draw},
    {"TeamBlueAnalysing", &Translate::TeamBlueAnalysing},
    {"TeamRedAnalysing", &Translate::TeamRedAnalysing},
    {"TeamAnswering", &Translate::TeamAnswering},
    {"Msg00", &Translate::Msg00},
    {"Msg01", &Translate::Msg01},
    {"Msg02", &Translate::Msg02},
    {"Msg05", &Translate::Msg05},
    {"Msg08", &Translate::Msg08},
    {"Msg09", &Translate::Msg09},
    {"Msg10", &Translate::Msg10},
    {"Msg11", &Translate::Msg11},
    {"Msg12", &Translate::Msg12},
    {"MsgErrorPasswordLessThree", &Translate::MsgErrorPasswordLessThree},
    {"MsgErrorRoomPasswordEmpty", &Translate::MsgErrorRoomPasswordEmpty},
    {"NotBlueCoinsEnough", &Translate::NotBlueCoinsEnough},
    {"MsgFBStartMatch", &Translate::MsgFBStartMatch},
    {"MsgFBLoginCancel", &Translate::MsgFBLoginCancel},
    {"MsgFBLoginFail", &Translate::MsgFBLoginFail},
    {"MsgFBLoginOk", &Translate::MsgFBLoginOk},
    {"MsgFBExistRoom", &Translate::MsgFBExistRoom},
    {"MsgFBFailRoom", &Translate::MsgFBFailRoom},
    {"MsgFBNoMoreRoom", &Translate::MsgFBNoMoreRoom},
    {"MsgFBFaultJoinPrivate", &Translate::MsgFBFaultJoinPrivate},
    {"MsgFBSuccessJoin", &Translate::MsgFBSuccessJoin},
    {"MsgFBFailRoomFull", &Translate::MsgFBFailRoomFull},
    {"MsgFBFailPassword", &Translate::MsgFBFailPassword},
    {"MsgFBRoomNotFound", &Translate::MsgFBRoomNotFound},
    {"MsgFBExSendCards", &Translate::MsgFBExSendCards},
    {"MsgFBExNotReceiveCards", &Translate::MsgFBExNotReceiveCards},
    {"MsgFBWaitingPlayer", &Translate::MsgFBWaitingPlayer},
    {"MsgFBTimeOut", &Translate::MsgFBTimeOut},
    {"MsgFBNoServer", &Translate::MsgFBNoServer},
    {"Multiplayer", &Translate::Multiplayer},
    {"MsgLeaderboardEmpty", &Translate::MsgLeaderboardEmpty},
    {"YourTurn", &Translate::YourTurn},
    {"Partner", &Translate::Partner},
    {"Trumps", &Translate::Trumps},
    {"Play", &Translate::Play},
    {"Log", &Translate::Log},
    {"Restart", &Translate::Restart},
    {"Menu", &Translate::Menu},
    {"ProfileDamaged", &Translate::ProfileDamaged},
    {"NewProfile", &Translate::NewProfile},
    {"ProfileNotSaved", &Translate::ProfileNotSaved},
    {"HandValue", &Translate::HandValue},
    {"RoundsWon", &Translate::RoundsWon},
    {"Resume", &Translate::Resume},
    {"Video", &Translate::Video},
    {"SiteTruco", &Translate::SiteTruco},
    {"SiteIndex", &Translate::SiteIndex},
};

TEST_F(TranslateTest, CatalogHasItsHundredAndFortyNineEntries) {
    // Status is the one entry with an argument, so it is not among the named ones.
    const auto& names = Translate::EntryNames();
    // EntryNames must give 148 names, and Status brings the total to 149.
    EXPECT_EQ(names.size() + 1, 149u);
    // The 145 rows and the three names added by hand below make up the same 148.
    EXPECT_EQ(PLAIN_ENTRIES.size(), 145u);

    // These three have tests of their own: two pick among variants and one is the long rules text.
    std::set<std::string_view> expected = {"HowToPlay", "AgreeChallenge", "DisagreeChallenge"};
    for (const auto& [name, entry] : PLAIN_ENTRIES) {
        expected.insert(name);
    }
    // Both sides are compared as sets, so the order of the names is free, while a name that is
    // missing, added or spelt differently on either side shows up.
    EXPECT_EQ(std::set<std::string_view>(names.begin(), names.end()), expected);
}

TEST_F(TranslateTest, EveryEntryHasSixTexts) {
    // Goes by the catalogue's own names rather than the table, so the rules text and the two
    // challenge answers are covered too.
    for (std::string_view name : Translate::EntryNames()) {
        for (int language = 0; language < LANGUAGES; ++language) {
            Speak(language);
            const auto text = Translate::ByName(name);
            // Must stop the test rather than carry on, since the next line reads through the
            // optional.
            ASSERT_TRUE(text.has_value()) << name;
            EXPECT_FALSE(text->empty()) << name << " in language " << language;
        }
    }
}

TEST_F(TranslateTest, ByNameGivesWhatTheEntryGives) {
    for (const auto& [name, entry] : PLAIN_ENTRIES) {
        for (int language = 0; language < LANGUAGES; ++language) {
            Speak(language);
            // An optional equals a string only when it holds one with the same content, so a name
            // that is not found fails here as well.
            EXPECT_EQ(Translate::ByName(name), entry()) << name << " in language " << language;
        }
    }
    // The challenge answers may differ from call to call, so the two sides could disagree by
    // chance. A fixed 1 is a valid variant for both the three agreeing and the four refusing
    // answers.
    Translate::SetVariantPicker([](int) { return 1; });
    EXPECT_EQ(Translate::ByName("AgreeChallenge"), Translate::AgreeChallenge());
    EXPECT_EQ(Translate::ByName("DisagreeChallenge"), Translate::DisagreeChallenge());
    EXPECT_EQ(Translate::ByName("HowToPlay"), Translate::HowToPlay());
}

TEST_F(TranslateTest, ByNameKnowsNothingElse) {
    // Names must match exactly: neither another case nor a trailing blank is forgiven. Status is
    // refused although it exists, because it cannot be answered without its argument.
    for (std::string_view name : {"", "store", "Store ", "Status", "Translate", "MsgEx12"}) {
        EXPECT_EQ(Translate::ByName(name), std::nullopt) << name;
    }
}

TEST_F(TranslateTest, GivenTextsAreKeptExactly) {
    using Texts = std::vector<std::string>;
    // Each row lists the six texts in language order and is compared byte for byte. Uneven details
    // are part of the expectation: Msg00 ends in a full stop in Italian and German but not in the
    // other four.
    const std::vector<std::pair<Entry, Texts>> cases = {
        {&Translate::Msg00,
         {" shuffles the cards", " embaralha as cartas", " baraja las cartas",
          " mélange les cartes", " mischia le carte.", " mischt die Karten."}},
        {&Translate::Msg10,
         {"The game was paused by ", "O jogo foi pausado por ", "El juego fue detenido por ",
          "Le jeu a été interrompu par ", "Il gioco è stato messo in pausa da ",
          "Das Spiel wurde unterbrochen durch "}},
        {&Translate::TeamAnswering,
         {" must answer the challenge.", " deve responder ao desafio.",
          " debe responder al desafío.", " doit relever le défi.", " deve rispondere alla sfida.",
          " muss die Herausforderung annehmen."}},
        {&Translate::TeamRed,
         {"RED TEAM", "DUPLA VERMELHA", "EQUIPO ROJO", "ÉQUEIPE ROUGE", "SQUADRA ROSSA",
          "TEAM RED"}},
        {&Translate::Twelve, {"TWELVE", "DOZE", "DOCE", "DOUZE", "DODICI", "ZWÖLF"}},
        {&Translate::German, {"German", "Alemão", "Alemán", "Allemand", "Tedesco", "Deutsche"}},
        {&Translate::MsgErrorRoomPasswordEmpty,
         {"Room or Password are empty.", "Sala ou Senha estão vazio.",
          "La sala o la contraseña están vacías.", "La salle ou le mot de passe sont vides. ",
          "La stanza o la password sono vuote. ", "Raum oder Passwort sind leer. "}},
        {&Translate::MsgFBExNotReceiveCards,
         {"Fail: Can't receive the cards.", "Falha: Não posso receber as cartas.",
          "Fallo: No puedo recibir las tarjetas.", "Échec : Impossible de recevoir les cartes.",
          "Fallito: Impossibile ricevere le carte.",
          "Fehlschlag: Kann die Karten nicht empfangen."}},
        {&Translate::MsgFBWaitingPlayer,
         {"Waiting others players... ", "Esperando outros jogadores... ",
          "Esperando que otros jugadores...  ", "En attendant d'autres joueurs...  ",
          "Aspettando altri giocatori...  ", "Warten auf andere Spieler... "}},
        {&Translate::MsgFBTimeOut,
         {"Time out! ", "Tempo esgotado!", "Tiempo de espera! ", "Délai d'attente", "Timeout",
          "Timeout "}},
        {&Translate::MsgFBLoginOk,
         {"Login OK!", "Login OK!", "Login OK!", "Login OK!", "Login OK!", "Login OK!"}},
        {&Translate::TitleMainMenu, {"TRUCO", "TRUCO", "TRUCO", "TRUCO", "TRUCO", "TRUCO"}},
        {&Translate::AskTruco, {"Truco", "Truco", "Truco", "Truco", "Truco", "Truco"}},
    };
    for (const auto& [entry, texts] : cases) {
        // The vectors are compared whole, so one changed language fails the row. The English text
        // is printed to tell which row it was.
        EXPECT_EQ(InEveryLanguage(entry), texts) << texts.front();
    }
}

TEST_F(TranslateTest, EnglishTextsAreKeptExactly) {
    // No language is chosen here, so the fixture's starting 0 applies. Entry names are no guide to
    // the wording: General reads "Game" and Match reads "Hand".
    const std::vector<std::pair<Entry, std::string>> cases = {
        {&Translate::MsgEx11, "Invalid choose - Out of range."},
        {&Translate::MsgEx17, "Don't find the card: "},
        {&Translate::Beginner, "Beginner"},
        {&Translate::Amateur, "Amateur"},
        {&Translate::Expert, "Expert"},
        {&Translate::Day, "Day "},
        {&Translate::QuestionJoinPublicRoom, "Would you like to join in a public room ?"},
        {&Translate::NameCreater, "Quorvane, july 2021"},
        {&Translate::General, "Game"},
        {&Translate::Match, "Hand"},
    };
    for (const auto& [entry, text] : cases) {
        EXPECT_EQ(entry(), text);
    }
}

// Callers join these to names and numbers, so the blank must survive in every language.
TEST_F(TranslateTest, JoiningBlanksSurviveTranslation) {
    // These follow what they are joined to, so the blank comes first: a name and " shuffles the
    // cards" make a sentence without the caller adding anything.
    for (Entry entry : {&Translate::Msg00, &Translate::Msg01, &Translate::Msg02, &Translate::Msg08,
                        &Translate::Msg09, &Translate::Msg11, &Translate::Msg12,
                        &Translate::TeamAnswering, &Translate::MsgFBExistRoom}) {
        for (const std::string& text : InEveryLanguage(entry)) {
            EXPECT_EQ(text.front(), ' ') << '"' << text << '"';
        }
    }
    // These come before what is joined to them, so the blank is last, as in "Day " followed by a
    // number or "The game was paused by " followed by a name.
    for (Entry entry :
         {&Translate::CurrentName, &Translate::NewName, &Translate::Room, &Translate::Password,
          &Translate::Day, &Translate::Msg10, &Translate::MsgEx17}) {
        for (const std::string& text : InEveryLanguage(entry)) {
            EXPECT_EQ(text.back(), ' ') << '"' << text << '"';
        }
    }
}

TEST_F(TranslateTest, FrenchQuestionMarkFollowsANoBreakSpace) {
    // 3 is French in the language order.
    Speak(3);
    const std::string text = Translate::MsgConnectGPG();
    // With fewer than three bytes the subtraction below would wrap around to a huge position and
    // substr would throw.
    ASSERT_GE(text.size(), 3u);
    // The no-break space U+00A0 takes two bytes in UTF-8, C2 and A0, and the question mark is the
    // third, hence the last three bytes.
    EXPECT_EQ(text.substr(text.size() - 3), "\xC2\xA0?");
}

TEST_F(TranslateTest, LanguageChangeShowsAtTheNextLookup) {
    // Entries return strings by value, so a text already fetched stays English after the switch.
    // Screens that keep texts must fetch them again to follow a language change.
    const std::string before = Translate::Store();
    Speak(1);
    EXPECT_EQ(before, "Store");
    EXPECT_EQ(Translate::Store(), "Loja");
}

TEST_F(TranslateTest, UnknownLanguageReadsAsEnglish) {
    // One below the range, one just past its end and one far outside. All must fall back to 0 and
    // not to the nearest language, so 6 gives English and not German.
    for (int language : {-1, 6, 1000}) {
        Speak(language);
        EXPECT_EQ(Translate::CurrentLanguage(), 0) << language;
        EXPECT_EQ(Translate::Store(), "Store") << language;
        // State names and the rules text are checked separately, so that the fallback is known to
        // hold for them as well as for plain entries.
        EXPECT_EQ(Translate::StatusText(3), "Dealing") << language;
        EXPECT_EQ(Translate::HowToPlay().substr(0, 9), "THE GAME ") << language;
    }
}

// Uses plain TEST because the fixture would install a provider first. Clearing it explicitly makes
// the result independent of which tests ran before.
TEST(TranslateWiring, EnglishUntilAProviderIsInstalled) {
    Translate::SetLanguageProvider({});
    EXPECT_EQ(Translate::CurrentLanguage(), 0);
    EXPECT_EQ(Translate::Store(), "Store");
}

TEST_F(TranslateTest, StateNamesInEveryLanguage) {
    using Texts = std::vector<std::string>;
    // The row is the state number and the column the language: row 3, column 1 is "Distribuindo".
    // Rows 10 and 12 are equal on purpose, as both ways of ending a game read the same, so a new
    // state must go in at its own number.
    const std::vector<Texts> states = {
        {"Waiting", "Esperando", "Espera", "Attendre", "Aspettando", "Warten"},
        {"Shuffling", "Embaralhado", "Arrastramiento", "Mélange", "Mischiare", "Schlurfend"},
        {"Cutting", "Corte", "Corte", "Coupe", "Taglio", "Schneiden"},
        {"Dealing", "Distribuindo", "Distribuido", "Distribuer", "Distribuzione", "Verteilen"},
        {"Analysing", "Analisando", "Analizando", "Analyser", "Analizzando", "Analysieren"},
        {"Starting", "Começando", "Comienzo", "Commencement", "Cominciare", "Starten"},
        {"Starting Round", "Começando Rodada", "Comienzo Redondo", "Commencement Round",
         "Cominciare Round", "Starten Rund"},
        {"Playing", "Jogando", "Jugando", "En jouant", "Giocare", "Spielen"},
        {"Paused", "Pausado", "Pausado", "En pause", "Pausa", "Pausiert"},
        {"Finish", "Terminado", "Finilizado", "Finir", "Finitura", "Finish"},
        {"End Game", "Fim de Jogo", "Fin del Juego", "Fin du Jeu", "Fine del gioco", "Endspiel"},
        {"Answering", "Respondendo", "Respondiendo", "Répondre", "Rispondendo", "Antworten"},
        {"End Game", "Fim de Jogo", "Fin del Juego", "Fin du Jeu", "Fine del gioco", "Endspiel"},
    };
    for (int status = 0; status < static_cast<int>(states.size()); ++status) {
        for (int language = 0; language < LANGUAGES; ++language) {
            Speak(language);
            EXPECT_EQ(Translate::StatusText(status),
                      states[static_cast<std::size_t>(status)][static_cast<std::size_t>(language)])
                << "state " << status << " language " << language;
        }
    }
}

// Status accepts an enum the catalogue has never seen and goes by its number alone: Shuffling here
// is 1 and must read like StatusText(1).
TEST_F(TranslateTest, StatusTakesAnyEnum) {
    for (int language = 0; language < LANGUAGES; ++language) {
        Speak(language);
        EXPECT_EQ(Translate::Status(MatchState::EndGameByTime),
                  Translate::Status(MatchState::EndGame));
        EXPECT_EQ(Translate::Status(MatchState::Shuffling), Translate::StatusText(1));
    }
}

TEST_F(TranslateTest, StatusOutsideTheStatesIsAnErrorText) {
    // The error text is the same in all six languages. It is tried just past the last state, just
    // below the first, and at 1073741824, where a lookup without a range check would read far
    // outside its table.
    for (int language = 0; language < LANGUAGES; ++language) {
        Speak(language);
        EXPECT_EQ(Translate::Status(MatchState::Beyond), "Error convert to text. Translate");
        EXPECT_EQ(Translate::StatusText(-1), "Error convert to text. Translate");
        EXPECT_EQ(Translate::StatusText(1 << 30), "Error convert to text. Translate");
    }
}

// A picker that always answers one variant and records how many it was offered.
struct FixedPicker {
    // Handed back as it is, even when outside the offered range, so tests can also play a picker
    // that misbehaves.
    int Variant = 0;
    // Gains one number per lookup and is not emptied by itself.
    std::vector<int> Offered;
    // The picker keeps a pointer to this object, so the object must stay in place and outlive the
    // lookups. In return, a change to Variant counts from the next lookup on without another
    // Install.
    void Install() {
        Translate::SetVariantPicker([this](int count) {
            Offered.push_back(count);
            return Variant;
        });
    }
};

TEST_F(TranslateTest, AnswersOfferTheirVariantsToThePicker) {
    using Texts = std::vector<std::string>;
    // Rows are variants and columns are languages, so a row is what InEveryLanguage gives while
    // the picker sticks to one number.
    const std::vector<Texts> agree = {
        {"COME ON!", "VENHA!", "¡VAMOS!", "ALLEZ!", "DAI!", "KOMM SCHON!"},
        {"LET'S GO!", "VAMOS!", "¡VENIR !", "VENIR!", "VENIRE!", "KOMMEN SIE!"},
        {"ACCEPT!", "ACEITO!", "¡ACEPTO!", "JE FAIS!", "LO VOGLIO!", "ICH MACHE!"},
    };
    const std::vector<Texts> disagree = {
        {"NO WAY!", "DE JEITO NENHUM!", "¡DE NINGUNA MANERA!", "CERTAINEMENT PAS!", "NON C'È MODO!",
         "AUF KEINEN FALL!"},
        {"NEVER!", "NUNCA!", "¡NUNCA!", "JAMAIS!", "MAI!", "KOMMEN SIE!"},
        {"I'M NOT NUTS!", "EU NÃO SOU LOUCO!", "¡NO ESTOY LOCO!", "JE NE SUIS PAS CINGLÉ!",
         "NON SONO MATTO!", "ICH BIN NICHT VERRüCKT!"},
        {"NO!", "NÃO!", "NO!", "NON!", "NO!", "NEIN!"},
    };
    FixedPicker picker;
    picker.Install();
    for (const auto& [entry, variants] : {std::pair{&Translate::AgreeChallenge, agree},
                                          std::pair{&Translate::DisagreeChallenge, disagree}}) {
        for (std::size_t variant = 0; variant < variants.size(); ++variant) {
            picker.Variant = static_cast<int>(variant);
            // Without this the six counts of the previous variant would still be there and the
            // comparison below would fail from the second round on.
            picker.Offered.clear();
            EXPECT_EQ(InEveryLanguage(entry), variants[variant]);
            // Six lookups must make exactly six offers, each with the number of variants: six
            // times 3 for agreeing, six times 4 for refusing.
            EXPECT_EQ(picker.Offered,
                      std::vector<int>(LANGUAGES, static_cast<int>(variants.size())));
        }
    }
}

TEST_F(TranslateTest, PickerAnswerOutsideTheRangeGivesTheFirstVariant) {
    FixedPicker picker;
    picker.Install();
    // For three variants the valid answers are 0 to 2, so 3 is the first one outside.
    for (int stray : {-1, 3, 1000}) {
        picker.Variant = stray;
        EXPECT_EQ(Translate::AgreeChallenge(), "COME ON!") << stray;
    }
    // The limit moves with the entry: 3 is still valid here and means "NO!", so the first stray
    // number is 4.
    for (int stray : {-1, 4, 1000}) {
        picker.Variant = stray;
        EXPECT_EQ(Translate::DisagreeChallenge(), "NO WAY!") << stray;
    }
}

TEST_F(TranslateTest, WithoutAPickerEveryVariantComesUp) {
    Translate::SetVariantPicker({});
    std::map<std::string, int> agree;
    std::map<std::string, int> disagree;
    // The picks are left to the catalogue, so the number of calls has to make a miss practically
    // impossible. With even picks, the chance that one of four variants never comes up in 400
    // calls is about 4 times 0.75 to the power 400, far below one in a billion.
    for (int call = 0; call < 400; ++call) {
        ++agree[Translate::AgreeChallenge()];
        ++disagree[Translate::DisagreeChallenge()];
    }
    // The maps are keyed by text, so their sizes count the different answers seen.
    EXPECT_EQ(agree.size(), 3u);
    EXPECT_EQ(disagree.size(), 4u);
    // These two are the last variants of their lists, the ones lost if the range of the pick were
    // one too short.
    EXPECT_TRUE(disagree.contains("NO!"));
    EXPECT_TRUE(agree.contains("ACCEPT!"));
}

// Gives one line more than there are newlines and keeps empty ones: "a\n\nb" becomes "a", "" and
// "b". Text that ends in a newline gets an empty last line, and empty text gives a single empty
// line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    // What follows the last newline. start may equal the length here, which substr allows and
    // answers with an empty string.
    lines.push_back(text.substr(start));
    return lines;
}

// The leading section mark of a line, such as "3.1)" or "2)", or empty.
std::string SectionMark(const std::string& line) {
    // Finds the first character that is neither digit nor dot. In "3.5)Answering" that is the
    // bracket at 3, giving "3.5)"; "THE GAME" stops at 0 and a line of digits alone finds none, so
    // both give nothing. The check for none must come before line[digits] is read.
    const std::size_t digits = line.find_first_not_of("0123456789.");
    if (digits == 0 || digits == std::string::npos || line[digits] != ')') {
        return "";
    }
    return line.substr(0, digits + 1);
}

TEST_F(TranslateTest, RulesTextHasTheSameLinesInEveryLanguage) {
    const std::string english = Translate::HowToPlay();
    // Counts bytes, so any edit to the English rules, even a blank at a line's end, has to be
    // repeated here.
    EXPECT_EQ(english.size(), 3253u);
    // Lines splits at '\n' only, so a carriage return would stay on each line and make blank lines
    // look filled.
    EXPECT_EQ(english.find('\r'), std::string::npos);
    const auto englishLines = Lines(english);
    // Stops the test if it fails, since a fixed position is read below.
    ASSERT_EQ(englishLines.size(), 58u);
    EXPECT_EQ(englishLines.front(), "THE GAME ");
    EXPECT_EQ(englishLines[40], "3.5)Answering a request of twelve  ");

    for (int language = 1; language < LANGUAGES; ++language) {
        Speak(language);
        const std::string text = Translate::HowToPlay();
        EXPECT_EQ(text.find('\r'), std::string::npos);
        // Compared inside EXPECT_FALSE so that a failure prints the short message and not two
        // whole rules texts.
        EXPECT_FALSE(text == english) << "language " << language << " is not translated";
        const auto lines = Lines(text);
        // The loop reads both lists at the same position, so it may run only when they are equally
        // long.
        ASSERT_EQ(lines.size(), englishLines.size()) << "language " << language;
        for (std::size_t line = 0; line < lines.size(); ++line) {
            // The wording cannot be compared across languages, but the layout can: blank lines and
            // section numbers must fall on the same lines. The reported line counts from 1.
            EXPECT_EQ(lines[line].empty(), englishLines[line].empty())
                << "language " << language << " line " << line + 1;
            EXPECT_EQ(SectionMark(lines[line]), SectionMark(englishLines[line]))
                << "language " << language << " line " << line + 1;
        }
    }
}

TEST_F(TranslateTest, SitesArePortugueseOnlyForPortuguese) {
    // The order is Portuguese game, English game, Portuguese home, English home. Four different
    // values show at once if two of them are swapped.
    Translate::SetSiteAddresses({"pt-game", "en-game", "pt-home", "en-home"});
    const std::vector<std::string> game = {"en-game", "pt-game", "en-game",
                                           "en-game", "en-game", "en-game"};
    const std::vector<std::string> home = {"en-home", "pt-home", "en-home",
                                           "en-home", "en-home", "en-home"};
    EXPECT_EQ(InEveryLanguage(&Translate::SiteTruco), game);
    EXPECT_EQ(InEveryLanguage(&Translate::SiteIndex), home);
}

TEST_F(TranslateTest, DefaultSitesAreWebAddresses) {
    // Nothing is set beforehand: SetUp leaves the addresses alone, and each fixture test puts the
    // defaults back when it ends.
    for (Entry entry : {&Translate::SiteTruco, &Translate::SiteIndex}) {
        for (const std::string& address : InEveryLanguage(entry)) {
            EXPECT_TRUE(address.starts_with("https://")) << address;
        }
    }
    // The loop above left the language at German, so English is chosen again before the two sites
    // are compared.
    Speak(0);
    EXPECT_NE(Translate::SiteTruco(), Translate::SiteIndex());
}

// Lookups come from worker threads too, and the wiring may be replaced while they run.
TEST_F(TranslateTest, LookupsFromManyThreads) {
    // Readers only raise this flag, and the one expectation is made on the main thread after they
    // have finished.
    std::atomic<bool> wrong{false};
    std::vector<std::thread> readers;
    for (int reader = 0; reader < 4; ++reader) {
        readers.emplace_back([&wrong] {
            for (int call = 0; call < 2000; ++call) {
                const std::string store = Translate::Store();
                const std::string answer = Translate::DisagreeChallenge();
                // Which language or variant a reader meets depends on timing, so only what holds
                // at every moment is checked: the texts are not empty and a known name is found.
                if (store.empty() || answer.empty() || !Translate::ByName("MsgFBLoginOk")) {
                    wrong = true;
                }
            }
        });
    }
    for (int change = 0; change < 200; ++change) {
        Speak(change % LANGUAGES);
        // change is captured by value, because a reader may call this picker after the loop has
        // moved on. The remainder stays within the offer: change 7 with 4 variants gives 3.
        Translate::SetVariantPicker([change](int count) { return change % count; });
        Translate::SetSiteAddresses(SiteAddresses{});
    }
    // Every reader must be joined before the fixture goes, since lookups reach its language
    // through the provider, and destroying a thread that is still joinable ends the program.
    for (std::thread& reader : readers) {
        reader.join();
    }
    EXPECT_FALSE(wrong);
}

}  // namespace
}  // namespace truco
