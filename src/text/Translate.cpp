/*
 * Looks up the game's texts in the catalog, where a row is an entry and a column a language. The
 * plain entries are generated functions whose rows are found at compile time; a few others are
 * written by hand because they choose among answers, join lines or depend on the site settings.
 * The language source, the variant picker and the site addresses are process-wide and replaceable
 * at run time, each with a fallback when nothing is installed. The language is asked for on each
 * lookup, so a change shows in the next text fetched.
 */
#include "text/Translate.h"

#include <array>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <random>
#include <unordered_map>
#include <utility>
#include <vector>

#include "text/Catalog.h"

namespace truco {

namespace {

using LanguageProvider = std::function<int()>;
using VariantPicker = std::function<int(int count)>;

// The wiring is read on every lookup, possibly from worker threads, and is replaced seldom
// (at start-up, in tests). Readers take the current value with one atomic load; a replaced
// value stays alive, since a reader may still be using it.
template <typename T>
class Installed {
  public:
    // Null when nothing is installed. The acquire pairs with the release in Set, so a reader that
    // sees the pointer also sees the finished object behind it.
    const T* Get() const { return _current.load(std::memory_order_acquire); }

    // The lock orders writers and guards the list; readers do not take it. Null uninstalls the
    // current value without freeing it. Moving the unique_ptr into the list leaves the object at
    // the same address, so the pointer already published stays valid.
    void Set(std::unique_ptr<const T> value) {
        const std::lock_guard<std::mutex> lock(_keeping);
        _current.store(value.get(), std::memory_order_release);
        if (value) {
            _kept.push_back(std::move(value));
        }
    }

  private:
    std::atomic<const T*> _current{nullptr};
    std::mutex _keeping;
    // Owns the values installed so far and only grows, which is acceptable because replacements
    // are rare. Don't prune it: a reader holds a plain pointer with nothing to show that it is
    // still in use.
    std::vector<std::unique_ptr<const T>> _kept;
};

// constinit makes these ready before any code runs, so a static initialiser elsewhere may already
// look up a text or install a provider.
constinit Installed<LanguageProvider> languageProvider;
constinit Installed<VariantPicker> variantPicker;
constinit Installed<SiteAddresses> siteAddresses;

// Runs only in the compiler. Reaching the throw is not a constant expression, so a name missing
// from the catalog stops the build instead of failing in the game.
consteval std::size_t EntryRow(std::string_view name) {
    for (std::size_t row = 0; row < PLAIN_ENTRIES.size(); ++row) {
        if (PLAIN_ENTRIES[row].Name == name) {
            return row;
        }
    }
    throw "no row of that name in the catalog";
}

// With a repeated name, both EntryRow and the map in ByName would settle on the first row, and the
// second could not be reached by name.
consteval bool EntryNamesAreUnique() {
    for (std::size_t a = 0; a < PLAIN_ENTRIES.size(); ++a) {
        for (std::size_t b = a + 1; b < PLAIN_ENTRIES.size(); ++b) {
            if (PLAIN_ENTRIES[a].Name == PLAIN_ENTRIES[b].Name) {
                return false;
            }
        }
    }
    return true;
}

static_assert(EntryNamesAreUnique());
// Adding or removing a row breaks this on purpose: change the list of TRUCO_PLAIN_ENTRY lines
// below together with the number.
static_assert(PLAIN_ENTRIES.size() == 143, "every row needs its function in Translate");
static_assert(STATE_NAMES.size() == 13);
static_assert(AGREE_ANSWERS.size() == 3);
static_assert(DISAGREE_ANSWERS.size() == 4);

// The index needs no check here because CurrentLanguage returns only columns that exist.
std::string InLanguage(const LanguageTexts& texts) {
    return std::string(texts[static_cast<std::size_t>(Translate::CurrentLanguage())]);
}

// Used until the game installs its own source of chance.
int FallbackPick(int count) {
    // One generator per thread, so lookups from several threads need no lock.
    thread_local std::mt19937 generator{std::random_device{}()};
    // Rejection on the smallest covering power of two keeps every variant equally likely.
    const auto bound = static_cast<std::uint32_t>(count);
    // For 3 variants the covering power is 4 and the mask 3: draws are 0 to 3, and a 3 is drawn
    // again. For 4 the mask is also 3 and nothing is rejected. The count must be at least 1, since
    // with 0 the loop would never end.
    const std::uint32_t mask = std::bit_ceil(bound) - 1;
    std::uint32_t draw = 0;
    do {
        draw = static_cast<std::uint32_t>(generator()) & mask;
    } while (draw >= bound);
    return static_cast<int>(draw);
}

// The installed picker comes first and the fallback only serves when there is none. A result out
// of range becomes variant 0; it is not drawn again.
int PickVariant(int count) {
    const VariantPicker* picker = variantPicker.Get();
    const int variant = picker ? (*picker)(count) : FallbackPick(count);
    // A picker that strays outside the range must not read past the table.
    return variant >= 0 && variant < count ? variant : 0;
}

template <std::size_t N>
std::string RandomAnswer(const std::array<LanguageTexts, N>& answers) {
    // A new variant is picked on each call, so a caller that shows the text more than once should
    // keep the string.
    return InLanguage(answers[static_cast<std::size_t>(PickVariant(static_cast<int>(N)))]);
}

// Joins the lines for all languages once, on the first call, so a later change of language only
// selects another string. The returned reference stays valid because the array is static.
const std::array<std::string, Translate::LANGUAGE_COUNT>& HowToPlayTexts() {
    static const std::array<std::string, Translate::LANGUAGE_COUNT> texts = [] {
        std::array<std::string, Translate::LANGUAGE_COUNT> joined;
        for (std::size_t language = 0; language < joined.size(); ++language) {
            for (std::size_t line = 0; line < HOW_TO_PLAY_LINES.size(); ++line) {
                // The break goes between lines, so the text does not end with one.
                if (line > 0) {
                    joined[language] += '\n';
                }
                joined[language] += HOW_TO_PLAY_LINES[line][language];
            }
        }
        return joined;
    }();
    return texts;
}

// Returns a copy, so the caller works with one consistent set even if the addresses are replaced
// meanwhile.
SiteAddresses CurrentSites() {
    const SiteAddresses* sites = siteAddresses.Get();
    return sites ? *sites : SiteAddresses{};
}

using SpecialEntry = std::string (*)();

// The entries without a plain row, for lookup by name. A new handwritten entry has to be added
// here too, or ByName and EntryNames will not know it. StatusText is absent because it takes an
// argument.
constexpr std::array<std::pair<std::string_view, SpecialEntry>, 5> SPECIAL_ENTRIES{{
    {"SiteTruco", &Translate::SiteTruco},
    {"SiteIndex", &Translate::SiteIndex},
    {"HowToPlay", &Translate::HowToPlay},
    {"AgreeChallenge", &Translate::AgreeChallenge},
    {"DisagreeChallenge", &Translate::DisagreeChallenge},
}};

}  // namespace

// The function's name doubles as its catalog key: #name turns it into the string that EntryRow
// resolves while compiling, so a call costs no search.
#define TRUCO_PLAIN_ENTRY(name)                                  \
    std::string Translate::name() {                              \
        return InLanguage(PLAIN_ENTRIES[EntryRow(#name)].Texts); \
    }

// The order of this list is free, since rows are found by name. A name here must match its catalog
// row exactly, and the class must declare the function.
TRUCO_PLAIN_ENTRY(TitleMainMenu)
TRUCO_PLAIN_ENTRY(SubTitle)
TRUCO_PLAIN_ENTRY(SinglePlayer)
TRUCO_PLAIN_ENTRY(Store)
TRUCO_PLAIN_ENTRY(Statistics)
TRUCO_PLAIN_ENTRY(Exit)
TRUCO_PLAIN_ENTRY(TitleDailyRewards)
TRUCO_PLAIN_ENTRY(TitleConfig)
TRUCO_PLAIN_ENTRY(General)
TRUCO_PLAIN_ENTRY(Language)
TRUCO_PLAIN_ENTRY(Music)
TRUCO_PLAIN_ENTRY(Effects)
TRUCO_PLAIN_ENTRY(Deck)
TRUCO_PLAIN_ENTRY(Dirty)
TRUCO_PLAIN_ENTRY(Clean)
TRUCO_PLAIN_ENTRY(Opponents)
TRUCO_PLAIN_ENTRY(Classic)
TRUCO_PLAIN_ENTRY(About)
TRUCO_PLAIN_ENTRY(Version)
TRUCO_PLAIN_ENTRY(CreatedBy)
TRUCO_PLAIN_ENTRY(NameCreater)
TRUCO_PLAIN_ENTRY(Back)
TRUCO_PLAIN_ENTRY(PartnerCards)
TRUCO_PLAIN_ENTRY(ListTrumps)
TRUCO_PLAIN_ENTRY(Pause)
TRUCO_PLAIN_ENTRY(Match)
TRUCO_PLAIN_ENTRY(Round)
TRUCO_PLAIN_ENTRY(Elapsed)
TRUCO_PLAIN_ENTRY(Waiting)
TRUCO_PLAIN_ENTRY(BoxGiveUp)
TRUCO_PLAIN_ENTRY(MsgEx04)
TRUCO_PLAIN_ENTRY(MsgEx05)
TRUCO_PLAIN_ENTRY(MsgEx06)
TRUCO_PLAIN_ENTRY(MsgEx07)
TRUCO_PLAIN_ENTRY(MsgEx08)
TRUCO_PLAIN_ENTRY(MsgEx09)
TRUCO_PLAIN_ENTRY(MsgEx10)
TRUCO_PLAIN_ENTRY(MsgEx11)
TRUCO_PLAIN_ENTRY(MsgEx17)
TRUCO_PLAIN_ENTRY(TitleStatistics)
TRUCO_PLAIN_ENTRY(AskTruco)
TRUCO_PLAIN_ENTRY(Matches)
TRUCO_PLAIN_ENTRY(Games)
TRUCO_PLAIN_ENTRY(Wins)
TRUCO_PLAIN_ENTRY(Successful)
TRUCO_PLAIN_ENTRY(Points)
TRUCO_PLAIN_ENTRY(PtsPerMatches)
TRUCO_PLAIN_ENTRY(PtsPerGames)
TRUCO_PLAIN_ENTRY(PtsRank)
TRUCO_PLAIN_ENTRY(TotalGames)
TRUCO_PLAIN_ENTRY(Inventory)
TRUCO_PLAIN_ENTRY(CurrentItems)
TRUCO_PLAIN_ENTRY(CurrentName)
TRUCO_PLAIN_ENTRY(NewName)
TRUCO_PLAIN_ENTRY(QuestionChangeName)
TRUCO_PLAIN_ENTRY(TypeNewName)
TRUCO_PLAIN_ENTRY(InvalidName)
TRUCO_PLAIN_ENTRY(NotCoinsToChangeName)
TRUCO_PLAIN_ENTRY(TitleAchievements)
TRUCO_PLAIN_ENTRY(Trophies)
TRUCO_PLAIN_ENTRY(Medals)
TRUCO_PLAIN_ENTRY(Beginner)
TRUCO_PLAIN_ENTRY(Amateur)
TRUCO_PLAIN_ENTRY(Expert)
TRUCO_PLAIN_ENTRY(TitleLeaderboards)
TRUCO_PLAIN_ENTRY(MsgConnectGPG)
TRUCO_PLAIN_ENTRY(Congratulations)
TRUCO_PLAIN_ENTRY(TitleStore)
TRUCO_PLAIN_ENTRY(Gems)
TRUCO_PLAIN_ENTRY(Day)
TRUCO_PLAIN_ENTRY(GiveUp)
TRUCO_PLAIN_ENTRY(CreatePrivateRoom)
TRUCO_PLAIN_ENTRY(CreatePublicRoom)
TRUCO_PLAIN_ENTRY(JoinPrivateRoom)
TRUCO_PLAIN_ENTRY(QuestionJoinPublicRoom)
TRUCO_PLAIN_ENTRY(QuestionCreatePublicRoom)
TRUCO_PLAIN_ENTRY(Room)
TRUCO_PLAIN_ENTRY(Password)
TRUCO_PLAIN_ENTRY(ListOfPlayer)
TRUCO_PLAIN_ENTRY(TypeRoom)
TRUCO_PLAIN_ENTRY(TypePassword)
TRUCO_PLAIN_ENTRY(English)
TRUCO_PLAIN_ENTRY(Portuguese)
TRUCO_PLAIN_ENTRY(Spanish)
TRUCO_PLAIN_ENTRY(French)
TRUCO_PLAIN_ENTRY(Italian)
TRUCO_PLAIN_ENTRY(German)
TRUCO_PLAIN_ENTRY(Accept)
TRUCO_PLAIN_ENTRY(Run)
TRUCO_PLAIN_ENTRY(Six)
TRUCO_PLAIN_ENTRY(Nine)
TRUCO_PLAIN_ENTRY(Twelve)
TRUCO_PLAIN_ENTRY(TeamBlue)
TRUCO_PLAIN_ENTRY(TeamRed)
TRUCO_PLAIN_ENTRY(Draw)
TRUCO_PLAIN_ENTRY(TeamBlueAnalysing)
TRUCO_PLAIN_ENTRY(TeamRedAnalysing)
TRUCO_PLAIN_ENTRY(TeamAnswering)
TRUCO_PLAIN_ENTRY(Msg00)
TRUCO_PLAIN_ENTRY(Msg01)
TRUCO_PLAIN_ENTRY(Msg02)
TRUCO_PLAIN_ENTRY(Msg05)
TRUCO_PLAIN_ENTRY(Msg08)
TRUCO_PLAIN_ENTRY(Msg09)
TRUCO_PLAIN_ENTRY(Msg10)
TRUCO_PLAIN_ENTRY(Msg11)
TRUCO_PLAIN_ENTRY(Msg12)
TRUCO_PLAIN_ENTRY(MsgErrorPasswordLessThree)
TRUCO_PLAIN_ENTRY(MsgErrorRoomPasswordEmpty)
TRUCO_PLAIN_ENTRY(NotBlueCoinsEnough)
TRUCO_PLAIN_ENTRY(MsgFBStartMatch)
TRUCO_PLAIN_ENTRY(MsgFBLoginCancel)
TRUCO_PLAIN_ENTRY(MsgFBLoginFail)
TRUCO_PLAIN_ENTRY(MsgFBLoginOk)
TRUCO_PLAIN_ENTRY(MsgFBExistRoom)
TRUCO_PLAIN_ENTRY(MsgFBFailRoom)
TRUCO_PLAIN_ENTRY(MsgFBNoMoreRoom)
TRUCO_PLAIN_ENTRY(MsgFBFaultJoinPrivate)
TRUCO_PLAIN_ENTRY(MsgFBSuccessJoin)
TRUCO_PLAIN_ENTRY(MsgFBFailRoomFull)
TRUCO_PLAIN_ENTRY(MsgFBFailPassword)
TRUCO_PLAIN_ENTRY(MsgFBRoomNotFound)
TRUCO_PLAIN_ENTRY(MsgFBExSendCards)
TRUCO_PLAIN_ENTRY(MsgFBExNotReceiveCards)
TRUCO_PLAIN_ENTRY(MsgFBWaitingPlayer)
TRUCO_PLAIN_ENTRY(MsgFBTimeOut)
TRUCO_PLAIN_ENTRY(MsgFBNoServer)
TRUCO_PLAIN_ENTRY(Multiplayer)
TRUCO_PLAIN_ENTRY(MsgLeaderboardEmpty)
TRUCO_PLAIN_ENTRY(YourTurn)
TRUCO_PLAIN_ENTRY(Partner)
TRUCO_PLAIN_ENTRY(Trumps)
TRUCO_PLAIN_ENTRY(Play)
TRUCO_PLAIN_ENTRY(Log)
TRUCO_PLAIN_ENTRY(Restart)
TRUCO_PLAIN_ENTRY(Menu)
TRUCO_PLAIN_ENTRY(ProfileDamaged)
TRUCO_PLAIN_ENTRY(NewProfile)
TRUCO_PLAIN_ENTRY(ProfileNotSaved)
TRUCO_PLAIN_ENTRY(HandValue)
TRUCO_PLAIN_ENTRY(RoundsWon)
TRUCO_PLAIN_ENTRY(Resume)
TRUCO_PLAIN_ENTRY(Video)

#undef TRUCO_PLAIN_ENTRY

std::string Translate::SiteTruco() {
    const SiteAddresses sites = CurrentSites();
    // There are two versions of the page, so any language other than Portuguese gets the English
    // one.
    return CurrentLanguage() == PORTUGUESE ? sites.GamePagePortuguese : sites.GamePageEnglish;
}

std::string Translate::SiteIndex() {
    const SiteAddresses sites = CurrentSites();
    return CurrentLanguage() == PORTUGUESE ? sites.HomePagePortuguese : sites.HomePageEnglish;
}

std::string Translate::HowToPlay() {
    return HowToPlayTexts()[static_cast<std::size_t>(CurrentLanguage())];
}

std::string Translate::AgreeChallenge() {
    return RandomAnswer(AGREE_ANSWERS);
}

std::string Translate::DisagreeChallenge() {
    return RandomAnswer(DISAGREE_ANSWERS);
}

std::string Translate::StatusText(int status) {
    // Valid states are 0 to 12. Anything else gets one fixed text, the same in all languages.
    if (status < 0 || status >= static_cast<int>(STATE_NAMES.size())) {
        return std::string(UNKNOWN_STATE);
    }
    return InLanguage(STATE_NAMES[static_cast<std::size_t>(status)]);
}

std::optional<std::string> Translate::ByName(std::string_view entryName) {
    // Built once, on the first call. The keys are views of the catalog's own names, so no strings
    // are copied.
    static const std::unordered_map<std::string_view, std::size_t> rows = [] {
        std::unordered_map<std::string_view, std::size_t> byName;
        for (std::size_t row = 0; row < PLAIN_ENTRIES.size(); ++row) {
            byName.emplace(PLAIN_ENTRIES[row].Name, row);
        }
        return byName;
    }();
    if (const auto row = rows.find(entryName); row != rows.end()) {
        return InLanguage(PLAIN_ENTRIES[row->second].Texts);
    }
    // Calls the entry's function at lookup time, so addresses, language and random choice are
    // current. Plain rows are tried first and would win if a name stood in both tables.
    for (const auto& [name, entry] : SPECIAL_ENTRIES) {
        if (name == entryName) {
            return entry();
        }
    }
    return std::nullopt;
}

// Plain names in catalog order, then the special ones; ByName answers each of them. The list is
// static, so the reference may be kept.
const std::vector<std::string_view>& Translate::EntryNames() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> all;
        for (const CatalogEntry& entry : PLAIN_ENTRIES) {
            all.push_back(entry.Name);
        }
        for (const auto& special : SPECIAL_ENTRIES) {
            all.push_back(special.first);
        }
        return all;
    }();
    return names;
}

void Translate::SetLanguageProvider(std::function<int()> provider) {
    // An empty function is stored as null. Wrapped in a pointer it would look installed, and
    // calling it would throw std::bad_function_call at the next lookup. The provider runs on
    // whichever thread asks for a text, so it must cope with calls from several at once.
    languageProvider.Set(provider ? std::make_unique<const LanguageProvider>(std::move(provider))
                                  : nullptr);
}

int Translate::CurrentLanguage() {
    const LanguageProvider* provider = languageProvider.Get();
    // English also serves before any provider is installed, so texts can be fetched early in
    // start-up.
    if (!provider) {
        return ENGLISH;
    }
    const int language = (*provider)();
    // A stored setting edited outside the game must not pick a column that does not exist.
    return language >= 0 && language < LANGUAGE_COUNT ? language : ENGLISH;
}

void Translate::SetVariantPicker(std::function<int(int count)> picker) {
    // Null or an empty function brings back FallbackPick. The picker receives the number of
    // variants and should return an index from 0 to one less, so 0 to 2 for the three agreeing
    // answers.
    variantPicker.Set(picker ? std::make_unique<const VariantPicker>(std::move(picker)) : nullptr);
}

void Translate::SetSiteAddresses(SiteAddresses addresses) {
    // Replaces the whole set: fields the caller left alone carry the defaults of SiteAddresses,
    // not the addresses installed before.
    siteAddresses.Set(std::make_unique<const SiteAddresses>(std::move(addresses)));
}

}  // namespace truco
