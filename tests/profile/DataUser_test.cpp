/*
 * Checks how the player's profile is stored: as a CBOR record in one file, read back field by
 * field and replaced whole on every save. The storage folder and the writer are set for the whole
 * class, so tests that need another place call SetStorage before they load or save. A missing file
 * leads to a new profile, a file that holds no valid profile makes Load throw and is left
 * untouched, and a failed write is logged while the game goes on. The tests try this with damaged
 * bytes, special files, full or read-only disks and processes killed in the middle of a save.
 */
#include "profile/DataUser.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/SpecialFiles.h"
#include "model/GameClock.h"
#include "model/GameException.h"
#include "model/Random.h"
#include "profile/Character.h"
#include "profile/CustomDeck.h"
#include "profile/PackCoin.h"
#include "profile/PackGem.h"
#include "profile/ProfileFolder.h"

namespace truco {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;
using Json = nlohmann::ordered_json;

class DataUserTest : public ProfileFolder {
  protected:
    // A profile that differs from the new one in every field, with one item of each class.
    static User Played() {
        User user;
        user.Name = "Zé Carioca";
        user.EnablePrizeDaily = false;
        user.AddWinSingle();
        user.AddWinMultiplayer();
        user.AddGamesSingle();
        user.AddGamesSingle();
        user.AddGamesMultiplayer();
        user.AddMatchSingle();
        user.AddMatchMultiplayer();
        user.AddAskTrucoSingle();
        user.AddAskTrucoMultiplayer();
        user.AddPointsSingle(12);
        user.AddPointsMultiplayer(9);
        user.UpdateRankPoints(2, 1);
        user.EarnCoinBlue(6);
        user.EarnGems(40);
        // Two full days and a few hours move the days played, and the 7 nanoseconds show whether
        // the login time keeps its full precision. The clock stays moved, so two profiles built in
        // one test have different login times.
        GameClock::Advance(50h + 7ns);
        user.UpdateDaysPlayed();
        // The two starter items are released first, because the avatar and the deck added below
        // become the selected ones and each kind should have a single selection.
        user.Items()[0]->Status = StatusItem::Available;
        user.Items()[1]->Status = StatusItem::Available;
        user.Items().push_back(std::make_unique<CustomDeck>(104, "Cards2", true, 15, "Purple"));
        user.Items().push_back(std::make_unique<Character>(5, "Snowman", true, 50, "Basic"));
        user.Items()[2]->Status = StatusItem::Selected;
        user.Items()[3]->Status = StatusItem::Selected;
        user.Items().push_back(std::make_unique<PackGem>(201, "CoinsToGems2", false, 1000, 10));
        user.Items().push_back(
            std::make_unique<PackCoin>(207, "GemsToCoins2", true, 15, 10, "Blue"));
        return user;
    }

    // Writes the content, expects Load to throw, and then checks that the file was neither changed
    // nor replaced and that exactly one line was logged.
    void ExpectLoadFailsAndLeavesTheFile(const Bytes& content, const std::string& label) {
        WriteProfileFile(content);
        // The write time is compared as well as the content, since a loader that wrote the same
        // bytes back would pass a comparison of content alone.
        const auto before = std::filesystem::last_write_time(ProfilePath());
        const auto logged = LogLines().size();
        try {
            DataUser::Load();
            ADD_FAILURE() << label << ": loaded";
        } catch (const GameException& error) {
            EXPECT_STREQ(error.what(), "Failed - Load file") << label;
        }
        EXPECT_EQ(ReadProfileFile(), content) << label;
        EXPECT_EQ(std::filesystem::last_write_time(ProfilePath()), before) << label;
        EXPECT_EQ(LogLines().size(), logged + 1) << label << ": the reason is logged once";
    }

    // Turns an edited record back into file bytes. The ordered JSON type keeps the fields in the
    // order they were read, so only the edit differs from a real file.
    static Bytes Encode(const Json& record) { return Json::to_cbor(record); }
    static Json Record(const User& user) { return Json::from_cbor(DataUser::Serialize(user)); }
};

TEST_F(DataUserTest, FileNameIsAppendedToTheDataFolder) {
    EXPECT_EQ(DataUser::FileNameUser(), "/truco_zg1.dat");
    EXPECT_EQ(DataUser::FilePath(), Folder().string() + "/truco_zg1.dat");
}

// The folder comes from the app (the XDG rules live with the game's other folders); a profile
// given none is played unsaved and writes nothing anywhere, not in the current folder either.
TEST_F(DataUserTest, WithoutAFolderTheProfileIsPlayedUnsaved) {
    // An empty folder means that there is no storage at all, so the path is empty too and not just
    // the bare file name.
    DataUser::SetStorage("", engine::AtomicFile::Write);
    EXPECT_EQ(DataUser::FilePath(), "");
    const User first = DataUser::Load();
    EXPECT_EQ(first.CoinsGold(), 50);
    DataUser::Save(first);
    EXPECT_FALSE(std::filesystem::exists("truco_zg1.dat"));
    // Joining the empty folder to the file name, which starts with a slash, would give this path
    // in the root folder.
    EXPECT_FALSE(std::filesystem::exists("/truco_zg1.dat"));
    EXPECT_EQ(LogLines().size(), 2U) << "the load and the save say they did not store";
    // The other half of the rule: with a folder but no write function, a save stores nothing
    // either.
    DataUser::SetStorage(Folder().string(), {});
    DataUser::Save(first);
    EXPECT_FALSE(std::filesystem::exists(ProfilePath())) << "nor without a writer";
}

TEST_F(DataUserTest, FirstLoadMakesAndStoresANewProfile) {
    ASSERT_FALSE(std::filesystem::exists(ProfilePath()));
    const User first = DataUser::Load();
    EXPECT_TRUE(std::filesystem::exists(ProfilePath()));
    EXPECT_EQ(first.CoinsGold(), 50);
    EXPECT_EQ(first.Items().size(), 2U);
    // The second load has to find the stored file. If the first had not saved, this one would make
    // another new profile instead of returning the same one.
    const User again = DataUser::Load();
    EXPECT_EQ(again.Id(), first.Id());
    EXPECT_EQ(again, first);
    EXPECT_TRUE(LogLines().empty());
}

TEST_F(DataUserTest, FirstStartInACreatedFolder) {
    // Neither level of the folder exists yet, so storing the new profile has to create both. The
    // equal ids on the next line show that it was stored there.
    DataUser::SetStorage((Folder() / "deep" / "er").string(), engine::AtomicFile::Write);
    const User first = DataUser::Load();
    EXPECT_EQ(DataUser::Load().Id(), first.Id());
}

TEST_F(DataUserTest, SaveThenLoadGivesAnEqualProfile) {
    const User played = Played();
    DataUser::Save(played);
    const User loaded = DataUser::Load();
    EXPECT_EQ(loaded, played);
    EXPECT_EQ(loaded.LastLogIn(), played.LastLogIn());
    // The remainder by one second leaves only the nanoseconds, which include the 7 added in
    // Played; a time stored in seconds or milliseconds would lose them.
    EXPECT_EQ(loaded.LastLogIn().time_since_epoch() % 1s, 123'456'796ns);
    ASSERT_EQ(loaded.Items().size(), 6U);
    const char* classes[] = {"Character", "CustomDeck", "CustomDeck",
                             "Character", "PackGem",    "PackCoin"};
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(loaded.Items()[i]->ClassName(), classes[i]);
    // The colour belongs to the derived class, so it comes back only if the file says which class
    // each item is and the loader builds that class again.
    EXPECT_EQ(dynamic_cast<const CustomDeck&>(*loaded.Items()[2]).Color, "Purple");
    EXPECT_EQ(dynamic_cast<const PackCoin&>(*loaded.Items()[5]).Color, "Blue");
    EXPECT_EQ(loaded.CurrentAvatarName(), "Snowman");
    // The deck's name joins the selected item's name and colour with a semicolon, so it checks the
    // status of the item as well as its texts.
    EXPECT_EQ(loaded.CurrentDeckName(), "Cards2;Purple");
}

TEST_F(DataUserTest, FileKeepsTheFieldsInProfileOrderAndNothingElse) {
    // CBOR puts the size of a small map into its first byte: 0xA0 plus 21 gives 0xB5. A field
    // added or dropped changes this byte.
    ASSERT_EQ(DataUser::Serialize(Played())[0], 0xB5) << "a map of 21 fields";
    const Json record = Json::from_cbor(DataUser::Serialize(Played()));
    std::vector<std::string> keys;
    // The ordered JSON type gives the keys in file order; the library's default type would sort
    // them and hide a change of order.
    for (const auto& [key, value] : record.items())
        keys.push_back(key);
    const std::vector<std::string> expected = {"Id",
                                               "Name",
                                               "WinSingle",
                                               "WinMultiplayer",
                                               "RankPoints",
                                               "RecoveryPassword",
                                               "GamesSingle",
                                               "GamesMultiplayer",
                                               "CoinsGold",
                                               "CoinsBlue",
                                               "Gems",
                                               "LastLogIn",
                                               "DaysPlayed",
                                               "EnablePrizeDaily",
                                               "Items",
                                               "AskTrucoSingle",
                                               "AskTrucoMultiplayer",
                                               "TotalPointsSingle",
                                               "TotalPointsMultiplayer",
                                               "MatchesSingle",
                                               "MatchesMultiplayer"};
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(record["Items"][5]["Class"], "PackCoin");
}

// A profile file as an earlier version of the game wrote it (a new profile, its two starter
// items) loads, and is written again byte for byte.
TEST_F(DataUserTest, FilesOfEarlierVersionsLoadAndAreWrittenTheSame) {
    const Bytes earlier = {
        0xb5, 0x62, 0x49, 0x64, 0x1a, 0x00, 0x0a, 0xb0, 0xfb, 0x64, 0x4e, 0x61, 0x6d, 0x65, 0x68,
        0x69, 0x64, 0x37, 0x30, 0x30, 0x36, 0x36, 0x37, 0x69, 0x57, 0x69, 0x6e, 0x53, 0x69, 0x6e,
        0x67, 0x6c, 0x65, 0x00, 0x6e, 0x57, 0x69, 0x6e, 0x4d, 0x75, 0x6c, 0x74, 0x69, 0x70, 0x6c,
        0x61, 0x79, 0x65, 0x72, 0x00, 0x6a, 0x52, 0x61, 0x6e, 0x6b, 0x50, 0x6f, 0x69, 0x6e, 0x74,
        0x73, 0x00, 0x70, 0x52, 0x65, 0x63, 0x6f, 0x76, 0x65, 0x72, 0x79, 0x50, 0x61, 0x73, 0x73,
        0x77, 0x6f, 0x72, 0x64, 0x1a, 0x00, 0x0e, 0x1d, 0xa9, 0x6b, 0x47, 0x61, 0x6d, 0x65, 0x73,
        0x53, 0x69, 0x6e, 0x67, 0x6c, 0x65, 0x00, 0x70, 0x47, 0x61, 0x6d, 0x65, 0x73, 0x4d, 0x75,
        0x6c, 0x74, 0x69, 0x70, 0x6c, 0x61, 0x79, 0x65, 0x72, 0x00, 0x69, 0x43, 0x6f, 0x69, 0x6e,
        0x73, 0x47, 0x6f, 0x6c, 0x64, 0x18, 0x32, 0x69, 0x43, 0x6f, 0x69, 0x6e, 0x73, 0x42, 0x6c,
        0x75, 0x65, 0x01, 0x64, 0x47, 0x65, 0x6d, 0x73, 0x02, 0x69, 0x4c, 0x61, 0x73, 0x74, 0x4c,
        0x6f, 0x67, 0x49, 0x6e, 0x1b, 0x18, 0xf4, 0x2f, 0xd3, 0x09, 0x82, 0xd9, 0xd0, 0x6a, 0x44,
        0x61, 0x79, 0x73, 0x50, 0x6c, 0x61, 0x79, 0x65, 0x64, 0x00, 0x70, 0x45, 0x6e, 0x61, 0x62,
        0x6c, 0x65, 0x50, 0x72, 0x69, 0x7a, 0x65, 0x44, 0x61, 0x69, 0x6c, 0x79, 0xf5, 0x65, 0x49,
        0x74, 0x65, 0x6d, 0x73, 0x82, 0xa7, 0x65, 0x43, 0x6c, 0x61, 0x73, 0x73, 0x69, 0x43, 0x68,
        0x61, 0x72, 0x61, 0x63, 0x74, 0x65, 0x72, 0x62, 0x49, 0x64, 0x00, 0x64, 0x4e, 0x61, 0x6d,
        0x65, 0x66, 0x42, 0x61, 0x73, 0x69, 0x63, 0x6f, 0x67, 0x50, 0x72, 0x65, 0x6d, 0x69, 0x75,
        0x6d, 0xf4, 0x65, 0x50, 0x72, 0x69, 0x63, 0x65, 0x00, 0x66, 0x53, 0x74, 0x61, 0x74, 0x75,
        0x73, 0x02, 0x65, 0x43, 0x6f, 0x6c, 0x6f, 0x72, 0x65, 0x42, 0x61, 0x73, 0x69, 0x63, 0xa7,
        0x65, 0x43, 0x6c, 0x61, 0x73, 0x73, 0x6a, 0x43, 0x75, 0x73, 0x74, 0x6f, 0x6d, 0x44, 0x65,
        0x63, 0x6b, 0x62, 0x49, 0x64, 0x18, 0x64, 0x64, 0x4e, 0x61, 0x6d, 0x65, 0x66, 0x43, 0x61,
        0x72, 0x64, 0x73, 0x30, 0x67, 0x50, 0x72, 0x65, 0x6d, 0x69, 0x75, 0x6d, 0xf4, 0x65, 0x50,
        0x72, 0x69, 0x63, 0x65, 0x00, 0x66, 0x53, 0x74, 0x61, 0x74, 0x75, 0x73, 0x02, 0x65, 0x43,
        0x6f, 0x6c, 0x6f, 0x72, 0x65, 0x42, 0x6c, 0x61, 0x63, 0x6b, 0x6e, 0x41, 0x73, 0x6b, 0x54,
        0x72, 0x75, 0x63, 0x6f, 0x53, 0x69, 0x6e, 0x67, 0x6c, 0x65, 0x00, 0x73, 0x41, 0x73, 0x6b,
        0x54, 0x72, 0x75, 0x63, 0x6f, 0x4d, 0x75, 0x6c, 0x74, 0x69, 0x70, 0x6c, 0x61, 0x79, 0x65,
        0x72, 0x00, 0x71, 0x54, 0x6f, 0x74, 0x61, 0x6c, 0x50, 0x6f, 0x69, 0x6e, 0x74, 0x73, 0x53,
        0x69, 0x6e, 0x67, 0x6c, 0x65, 0x00, 0x76, 0x54, 0x6f, 0x74, 0x61, 0x6c, 0x50, 0x6f, 0x69,
        0x6e, 0x74, 0x73, 0x4d, 0x75, 0x6c, 0x74, 0x69, 0x70, 0x6c, 0x61, 0x79, 0x65, 0x72, 0x00,
        0x6d, 0x4d, 0x61, 0x74, 0x63, 0x68, 0x65, 0x73, 0x53, 0x69, 0x6e, 0x67, 0x6c, 0x65, 0x00,
        0x72, 0x4d, 0x61, 0x74, 0x63, 0x68, 0x65, 0x73, 0x4d, 0x75, 0x6c, 0x74, 0x69, 0x70, 0x6c,
        0x61, 0x79, 0x65, 0x72, 0x00};
    std::string why;
    // Deserialize is called directly, so a refusal gives its reason in the text instead of
    // throwing.
    const auto user = DataUser::Deserialize(earlier, why);
    ASSERT_TRUE(user.has_value()) << why;
    EXPECT_EQ(user->Id(), 700667);
    EXPECT_EQ(user->Name, "id700667");
    EXPECT_EQ(user->CoinsGold(), 50);
    EXPECT_EQ(user->Items().size(), 2U);
    EXPECT_EQ(user->CurrentDeckName(), "Cards0;Black");
    // Comparing bytes asks more than comparing profiles: the order of the fields and the encoding
    // of each number have to stay the same too, or files already on disk would change their form
    // at the next save.
    EXPECT_EQ(DataUser::Serialize(*user), earlier);
}

TEST_F(DataUserTest, UnknownFieldsOfANewerFileAreIgnored) {
    const User played = Played();
    Json record = Record(played);
    // Unknown content is put at the top level, inside items of two classes and several levels
    // deep, because the loader has to step over it in each of these places.
    record["Friends"] = Json::array({1, 2, 3});
    record["Items"][0]["Sparkle"] = true;
    record["Items"][5]["Shine"] = Json::object({{"a", 1}});
    record["Future"] =
        Json::object({{"a", Json::object({{"b", Json::array({1, Json::array({2})})}})}});
    WriteProfileFile(Encode(record));
    // Equality with the unedited profile shows that skipping a field does not disturb the known
    // ones around it.
    EXPECT_EQ(DataUser::Load(), played);
}

TEST_F(DataUserTest, DamagedFilesFailToLoadAndStayAsTheyAre) {
    // Each damaged case below starts from these bytes or from the record, so the one edit is the
    // only reason for it to be refused.
    const Bytes valid = DataUser::Serialize(Played());
    const Json record = Record(Played());
    auto without = [&](const char* key) {
        Json copy = record;
        copy.erase(key);
        return Encode(copy);
    };
    // The pointer reaches nested places, so one helper can change a top-level field as well as the
    // status of the second item.
    auto with = [&](const Json::json_pointer& at, const Json& value) {
        Json copy = record;
        copy[at] = value;
        return Encode(copy);
    };
    // This input and the next two announce far more content than follows. A loader that reserved
    // memory for the stated length would run out of it before noticing that the data ends.
    Bytes huge_string = {0xA1, 0x64, 'N', 'a', 'm', 'e', 0x7B, 0x10, 0, 0, 0, 0, 0, 0, 0};
    Bytes huge_array = {0x9B, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
    Bytes huge_map = {0xBB, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00};
    // Two hundred thousand lists, each holding the next, with a null in the innermost. The input
    // is complete, so only its depth can be refused, and a reader that called itself for each
    // level would exhaust the stack.
    Bytes deep(200000, 0x81);
    deep.push_back(0xF6);
    // The valid profile with a 22nd field, "Deep", nested far beyond any real record.
    Bytes deepField = valid;
    // The first byte has to count the extra field: 0xA0 plus 22 is 0xB6. With the old count the
    // new field would just be trailing bytes, which another case covers.
    deepField[0] = 0xB6;
    // The key is a real text, so the loader meets an unknown field, which it normally skips;
    // skipping must not follow the nesting down without a limit either.
    deepField.insert(deepField.end(), {0x64, 'D', 'e', 'e', 'p'});
    deepField.insert(deepField.end(), 200000, 0x81);
    deepField.push_back(0xF6);
    Bytes tagged = {0xC1, 0x00};
    Bytes oversized = valid;
    // One byte more than the limit, so the size alone is enough to refuse it, although it begins
    // with a valid profile.
    oversized.resize(DataUser::MAX_FILE_BYTES + 1, 0x00);
    struct Case {
        const char* label;
        Bytes content;
    };
    // The cases go from files that are no record at all, through missing fields and wrong types,
    // to numbers just out of range and hostile lengths. For the ranges, 4294967296 is one more
    // than 32 bits can hold and -2147483649 one less than the smallest signed value, while the
    // large login time still fits 64 unsigned bits but not signed ones.
    const std::vector<Case> cases = {
        {"empty", {}},
        {"text", Bytes{'h', 'e', 'l', 'l', 'o', '\n'}},
        {"truncated", Bytes(valid.begin(), valid.begin() + static_cast<long>(valid.size() / 2))},
        {"trailing bytes",
         [&] {
             // A whole profile followed by a single extra byte: the file has to end where the
             // record ends.
             Bytes b = valid;
             b.push_back(0x00);
             return b;
         }()},
        {"a number", Encode(Json(42))},
        {"a list", Encode(Json::array({record}))},
        {"missing Id", without("Id")},
        {"missing Items", without("Items")},
        {"missing MatchesMultiplayer", without("MatchesMultiplayer")},
        {"Id is a text", with(Json::json_pointer("/Id"), "12345")},
        {"Id beyond 32 bits", with(Json::json_pointer("/Id"), 4'294'967'296LL)},
        {"Gems below 32 bits", with(Json::json_pointer("/Gems"), -2'147'483'649LL)},
        {"LastLogIn beyond 64 bits",
         with(Json::json_pointer("/LastLogIn"), 18'000'000'000'000'000'000ULL)},
        {"LastLogIn a float", with(Json::json_pointer("/LastLogIn"), 1.5)},
        {"EnablePrizeDaily a number", with(Json::json_pointer("/EnablePrizeDaily"), 1)},
        {"Items a map", with(Json::json_pointer("/Items"), Json::object())},
        {"item not a record", with(Json::json_pointer("/Items/0"), 7)},
        {"unknown item class", with(Json::json_pointer("/Items/0/Class"), "Hat")},
        {"item status 4", with(Json::json_pointer("/Items/1/Status"), 4)},
        {"item status -1", with(Json::json_pointer("/Items/1/Status"), -1)},
        {"avatar without colour",
         [&] {
             // Item 0 is the starter avatar. Its colour is a field of the derived class, so this
             // checks that such fields are required as well as the common ones.
             Json copy = record;
             copy["Items"][0].erase("Color");
             return Encode(copy);
         }()},
        {"pack without amount",
         [&] {
             // Item 4 is the gem pack, whose amount is not part of the avatar or deck items, so
             // what is required depends on the class named in the item.
             Json copy = record;
             copy["Items"][4].erase("Amount");
             return Encode(copy);
         }()},
        {"huge string length", huge_string},
        {"huge list length", huge_array},
        {"huge map length", huge_map},
        {"deep nesting", deep},
        {"deep unknown field", deepField},
        {"unknown tag", tagged},
        {"oversized file", oversized},
    };
    for (const Case& c : cases)
        ExpectLoadFailsAndLeavesTheFile(c.content, c.label);
}

TEST_F(DataUserTest, EveryTruncationOfAProfileIsRefused) {
    const Bytes valid = DataUser::Serialize(Played());
    // Runs from the empty input to one byte short of the whole, so the cut falls once at every
    // place: between fields, inside a key and inside a number.
    for (std::size_t length = 0; length < valid.size(); ++length) {
        std::string why;
        EXPECT_FALSE(DataUser::Deserialize(
            Bytes(valid.begin(), valid.begin() + static_cast<long>(length)), why))
            << length;
        // Each refusal has to come with a reason, since that text is what can be logged or shown.
        EXPECT_FALSE(why.empty());
    }
}

TEST_F(DataUserTest, RandomlyDamagedFilesNeverCrashTheLoader) {
    const Bytes valid = DataUser::Serialize(Played());
    int loaded = 0;
    int refused = 0;
    for (int round = 0; round < 3000; ++round) {
        Bytes damaged = valid;
        // One to five edits per round, as the upper bound of Range is left out; the index below
        // relies on the same rule, or it could point one past the last byte.
        const int edits = Random::Range(1, 6);
        for (int e = 0; e < edits; ++e) {
            const auto at =
                static_cast<std::size_t>(Random::Range(0, static_cast<int>(damaged.size())));
            // The four kinds of damage are a replaced byte, one flipped bit, an added byte and a
            // removed byte. The last two shift all that follows, so stated lengths no longer fit
            // their content.
            switch (Random::Range(0, 4)) {
                case 0:
                    damaged[at] = static_cast<std::uint8_t>(Random::Range(0, 256));
                    break;
                case 1:
                    damaged[at] ^= static_cast<std::uint8_t>(1U << Random::Range(0, 8));
                    break;
                case 2:
                    damaged.insert(damaged.begin() + static_cast<long>(at),
                                   static_cast<std::uint8_t>(Random::Range(0, 256)));
                    break;
                default:
                    damaged.erase(damaged.begin() + static_cast<long>(at));
                    break;
            }
            // Keeps at least one byte, since the next edit needs a valid index to work on.
            if (damaged.empty())
                damaged.push_back(0);
        }
        std::string why;
        const auto user = DataUser::Deserialize(damaged, why);
        if (user) {
            ++loaded;
            // Whatever survived is a whole profile that saves and loads again.
            std::string again;
            // Some edits only change a letter or a digit and still leave a valid profile. It has
            // to survive another trip through the file format, so that nothing loads that could
            // not be saved and read again.
            EXPECT_EQ(DataUser::Deserialize(DataUser::Serialize(*user), again), user);
        } else {
            ++refused;
            EXPECT_FALSE(why.empty());
        }
    }
    // How many rounds still load is left to chance, so only the refusals, which are certain to
    // occur in practice over 3000 rounds, are required.
    EXPECT_GT(refused, 0);
    EXPECT_GT(loaded + refused, 0);
}

TEST_F(DataUserTest, AFolderThatCannotBeWrittenStillGivesAProfile) {
    // A data folder below a plain file can never be made, not even by root.
    const auto blocker = Folder() / "blocker";
    // The stream is a temporary and closes at the end of this statement, so the plain file exists
    // in full before the storage is pointed below it.
    std::ofstream(blocker) << "x";
    DataUser::SetStorage((blocker / "data").string(), engine::AtomicFile::Write);
    const User first = DataUser::Load();
    // The player still gets a usable new profile with its starting gold; the one log line expected
    // next is the store that failed.
    EXPECT_EQ(first.CoinsGold(), 50);
    EXPECT_EQ(LogLines().size(), 1U);
    EXPECT_FALSE(std::filesystem::exists(blocker / "data"));

    DataUser::Save(first);
    EXPECT_EQ(LogLines().size(), 2U) << "a failed save is logged and returns";
}

TEST_F(DataUserTest, SaveReplacesTheFileWholeAndLeavesNoTemporaryFile) {
    DataUser::Save(Played());
    // A profile with fewer items than the saved one, so its file is shorter; if the old content
    // were overwritten in place, bytes of the longer file could remain at the end.
    User other;
    DataUser::Save(other);
    EXPECT_EQ(DataUser::Load(), other);
    // Listing the whole folder finds any leftover helper file, whatever its name.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Folder()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"truco_zg1.dat"});
    // Keeps only the bits for the group and for others and expects none of them, so the owner
    // alone can open the file.
    EXPECT_EQ(std::filesystem::status(ProfilePath()).permissions() &
                  (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none)
        << "the profile holds the recovery password";
}

// What may stand where the profile should be. Nothing blocks or reads without end; what is not
// a profile fails to load, as a damaged file does, and is left where it is.
TEST_F(DataUserTest, SpecialFilesInThePlaceOfTheProfile) {
    using specialfiles::Kind;
    const User played = Played();
    const Bytes valid = DataUser::Serialize(played);
    struct Case {
        Kind kind;
        // A dangling link counts as loading because nothing stands behind it: it is treated as a
        // missing profile and not as a damaged one.
        bool loads;  // else "Failed - Load file"
    };
    const Case cases[] = {
        {Kind::RegularFile, true}, {Kind::Directory, false},     {Kind::Fifo, false},
        {Kind::LinkToFifo, false}, {Kind::LinkToDevZero, false}, {Kind::DanglingLink, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(specialfiles::Name(c.kind));
        // Needed for every kind, because the previous round may have left a directory or a link
        // here; a plain remove would fail on a directory with content.
        std::filesystem::remove_all(ProfilePath());
        specialfiles::Make(c.kind, ProfilePath(), std::string(valid.begin(), valid.end()));
        // Asks for the type of the entry itself and does not follow links, so a link that was
        // replaced by a file would be noticed.
        const auto before = std::filesystem::symlink_status(ProfilePath()).type();
        if (c.loads) {
            const User loaded = DataUser::Load();
            if (c.kind == Kind::RegularFile)
                EXPECT_EQ(loaded, played);
            else
                EXPECT_EQ(loaded.CoinsGold(), 50) << "a new profile, stored in the link's place";
            // The second load returns the same profile, so the new one made for the dangling link
            // was stored and not only handed out.
            EXPECT_EQ(DataUser::Load(), loaded);
            continue;
        }
        // For a named pipe this call must return at all: a plain open for reading would wait for a
        // writer, and a link to the zero device would supply data without end.
        try {
            DataUser::Load();
            ADD_FAILURE() << "loaded";
        } catch (const GameException& error) {
            EXPECT_STREQ(error.what(), "Failed - Load file");
        }
        EXPECT_EQ(std::filesystem::symlink_status(ProfilePath()).type(), before) << "left as it is";
    }
}

// The data folder on a file system that is read-only (from the start or from some moment of a
// run) or full: the stored profile still loads, saves fail and say so, and the file stays whole.
TEST_F(DataUserTest, ReadOnlyAndFullDisks) {
    const std::filesystem::path mount = Folder() / "disk";
    // A small file system of its own, 64 KiB in size, so that it can be filled or made read-only
    // without touching the real disk. Where it cannot be set up, the test is skipped with the
    // reason.
    specialfiles::SmallDisk disk(mount, 64 * 1024);
    if (!disk.Usable()) {
        GTEST_SKIP() << disk.Why();
    }
    DataUser::SetStorage((mount / "truco-paulista").string(), engine::AtomicFile::Write);
    const User played = Played();
    enum class When { AtStart, DuringTheRun, DiskFull, NewProfileOnReadOnly };
    for (When when :
         {When::AtStart, When::DuringTheRun, When::DiskFull, When::NewProfileOnReadOnly}) {
        SCOPED_TRACE(static_cast<int>(when));
        // Has to come before the clean-up below, because the previous round may have left the disk
        // read-only and then nothing could be removed.
        ASSERT_TRUE(disk.SetReadOnly(false));
        std::filesystem::remove_all(mount / "truco-paulista");
        std::filesystem::remove(mount / "filler");
        std::filesystem::remove(mount / "filler-tail");
        // With the folder removed and the disk read-only there is neither a profile to read nor a
        // way to store one, so Load gives a new profile and logs once.
        if (when == When::NewProfileOnReadOnly) {
            ASSERT_TRUE(disk.SetReadOnly(true));
            const auto logged = LogLines().size();
            EXPECT_EQ(DataUser::Load().CoinsGold(), 50) << "played without saving";
            EXPECT_EQ(LogLines().size(), logged + 1);
            continue;
        }
        // Stored while the disk still accepts writes; this is the profile that has to survive the
        // rest of the round.
        DataUser::Save(played);
        // Here the disk is read-only before the first load, which shows that reading a stored
        // profile needs no write access.
        if (when == When::AtStart) {
            ASSERT_TRUE(disk.SetReadOnly(true));
        }
        User loaded = DataUser::Load();
        EXPECT_EQ(loaded, played);
        if (when == When::DuringTheRun) {
            ASSERT_TRUE(disk.SetReadOnly(true));
        } else if (when == When::DiskFull) {
            disk.Fill();
        }
        // Counted only now, after the load, so that the one new line can only come from the save
        // that follows.
        const auto logged = LogLines().size();
        // Makes the profile differ from the stored one. Without the change, a save that did go
        // through would leave an equal file and the check below could not tell.
        loaded.EarnGems(5);
        DataUser::Save(loaded);
        EXPECT_EQ(LogLines().size(), logged + 1) << "the failed save is logged";
        EXPECT_EQ(DataUser::Load(), played) << "the stored profile is whole";
        // A save that fails half-way must also clear up after itself, or leftovers would take the
        // room on a disk that is already full.
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(mount / "truco-paulista"))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"truco_zg1.dat"});
    }
    // Leaves the disk writable, so that whatever clears the folder after the test is not stopped
    // by it.
    ASSERT_TRUE(disk.SetReadOnly(false));
}

// The n-th profile the saving child writes: its number is in the name and its size
// changes with n, so a torn or mixed file cannot pass for a saved one.
User Variant(const User& base, int n) {
    // Starts from a copy of the same base, id included, so the parent can build variant n again
    // and compare it with the file.
    User user = base;
    user.Name = "save " + std::to_string(n);
    user.EarnCoinGold(n);
    // Adds 0 to 36 items with colour texts of growing length, so neighbouring saves differ in
    // size: n = 36 adds 36 items and n = 37 none.
    for (int k = 0; k < n % 37; ++k)
        user.Items().push_back(std::make_unique<Character>(1000 + k, "Extra" + std::to_string(k),
                                                           false, k, std::string(k, 'c')));
    return user;
}

TEST_F(DataUserTest, KillingASaveAtAnyMomentLeavesOneOfTheSavedProfiles) {
    const User base;
    // Something valid is on disk before the first child starts, so a load finds a profile at any
    // time.
    DataUser::Save(Variant(base, 0));
    constexpr int KILLS = 150;
    std::set<int> seen;
    for (int kill = 0; kill < KILLS; ++kill) {
        // Each child numbers its saves from its own million: the first from 1, the second from
        // 1000001. The number in a loaded name therefore also tells which child wrote it.
        const int first = kill * 1'000'000 + 1;
        int saved[2];
        // The pipe carries one byte from the child to the parent, sent once the first save is
        // complete.
        ASSERT_EQ(::pipe(saved), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(saved[0]);
            // The loop has no end on purpose. The child stays in it until it is killed, so it
            // never returns into the test framework, whose state it shares as a copy.
            for (int n = first;; ++n) {
                DataUser::Save(Variant(base, n));
                if (n == first) {
                    // Tell the parent one save is done, so that on a loaded machine the kill
                    // still falls while this child is saving and not before it starts.
                    const char done = 1;
                    (void)!::write(saved[1], &done, 1);
                    ::close(saved[1]);
                }
            }
            ::_exit(0);
        }
        ::close(saved[1]);
        // The parent has closed its own writing end, so if the child dies early the read returns 0
        // and the test fails here instead of waiting for ever.
        char done = 0;
        ASSERT_EQ(::read(saved[0], &done, 1), 1) << "the saving child died before its first save";
        ::close(saved[0]);
        ::usleep(static_cast<useconds_t>(Random::Range(0, 6000)));
        ::kill(child, SIGKILL);
        // The kill came after a random pause of less than 6 milliseconds, so over the 150 rounds
        // it falls at different moments of a save.
        int status = 0;
        // Waits until the child is really gone. Loading earlier could race with a save that is
        // still running.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Confirms that the signal ended the child; one that had crashed or left by itself would
        // make the round meaningless.
        ASSERT_TRUE(WIFSIGNALED(status));

        // Declared outside the assertion because the macro runs its statement in a block of its
        // own, and the value is needed after it.
        User loaded{base};
        ASSERT_NO_THROW(loaded = DataUser::Load()) << "kill " << kill;
        ASSERT_EQ(loaded.Name.rfind("save ", 0), 0U) << loaded.Name;
        // The number starts after the five characters of the prefix, so a name like save 1000001
        // gives 1000001.
        const int n = std::stoi(loaded.Name.substr(5));
        // Rebuilding the variant from its number checks the gold, every item and every text, so a
        // file mixed from two saves would not match.
        EXPECT_EQ(loaded, Variant(base, n)) << "kill " << kill << ": save " << n;
        // Every child saved at least once before it was killed: the profile is one of its own.
        EXPECT_GE(n, first) << "kill " << kill;
        seen.insert(n);
    }
    // The number ranges of the children do not overlap and each round loaded a save of its own
    // child, so there must be as many different numbers as rounds.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(KILLS));
}

TEST_F(DataUserTest, ADamagedFileIsKeptAsideAndANewProfileStartsInItsPlace) {
    const Bytes damaged = {0xDE, 0xAD, 0xBE, 0xEF};
    WriteProfileFile(damaged);
    // Damage only looks and reports; the file stays in place until it is set aside on request.
    ASSERT_TRUE(DataUser::Damage().has_value());
    EXPECT_NE(DataUser::Damage()->find("holds no profile"), std::string::npos);

    // The file is moved and not copied, which frees the name for a new profile while the old bytes
    // are kept for a rescue. The returned path tells where they went.
    const std::string aside = DataUser::SetDamagedAside();
    EXPECT_EQ(aside, ProfilePath().string() + ".damaged");
    EXPECT_FALSE(std::filesystem::exists(ProfilePath()));
    EXPECT_FALSE(DataUser::Damage().has_value()) << "no file is no damage";
    // With the damaged file out of the way, Load sees a missing profile and makes and stores a new
    // one instead of throwing.
    const User fresh = DataUser::Load();
    EXPECT_EQ(fresh.CoinsGold(), 50);
    EXPECT_FALSE(DataUser::Damage().has_value());
    EXPECT_EQ(DataUser::Load().Id(), fresh.Id()) << "later loads find the new profile";

    // A second damaged file is kept too, beside the first, which stays as it was.
    const Bytes other = {0x01, 0x02};
    WriteProfileFile(other);
    // The first kept file already has the plain suffix, so a number is added and the earlier one
    // is not overwritten.
    EXPECT_EQ(DataUser::SetDamagedAside(), ProfilePath().string() + ".damaged-2");
    // Opened in binary mode and read to the end, so the comparison covers the exact bytes that
    // were kept.
    auto contentOf = [](const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    EXPECT_EQ(contentOf(aside), damaged);
    EXPECT_EQ(contentOf(ProfilePath().string() + ".damaged-2"), other);
}

TEST_F(DataUserTest, AReadableProfileIsNeverSetAside) {
    const User played = Played();
    DataUser::Save(played);
    EXPECT_FALSE(DataUser::Damage().has_value());
    // For a profile that can be read, the call moves nothing and returns the profile's own path,
    // so a caller has to compare the paths to know whether a file was set aside.
    EXPECT_EQ(DataUser::SetDamagedAside(), ProfilePath().string());
    EXPECT_EQ(DataUser::Load().Name, played.Name);
    EXPECT_FALSE(std::filesystem::exists(ProfilePath().string() + ".damaged"));
}

TEST_F(DataUserTest, AFailedWriteIsHandedOutOnceToBeTold) {
    // Nothing has been written yet, so there is nothing to tell.
    EXPECT_FALSE(DataUser::TakeSaveFailure().has_value());
    DataUser::Save(Played());
    EXPECT_FALSE(DataUser::TakeSaveFailure().has_value()) << "a write that went through";

    const auto blocker = Folder() / "blocker";
    std::ofstream(blocker) << "x";
    DataUser::SetStorage((blocker / "data").string(), engine::AtomicFile::Write);
    (void)DataUser::Load();
    // The failure comes from Load, which tried to store the new profile it had made, so a first
    // start in a bad folder is told as well as a failed save. Taking it also clears it.
    const std::optional<std::string> failure = DataUser::TakeSaveFailure();
    ASSERT_TRUE(failure.has_value()) << "a new profile that could not be stored";
    EXPECT_FALSE(failure->empty());
    // This save fails for the same reason, but the player has been told already, so it is not
    // handed out again.
    DataUser::Save(Played());
    EXPECT_FALSE(DataUser::TakeSaveFailure().has_value()) << "told once a run";

    // Another folder below the same plain file, so writing fails again. Setting the storage has
    // cleared the memory of the earlier report, and the new failure can be told.
    DataUser::SetStorage((blocker / "other").string(), engine::AtomicFile::Write);
    DataUser::Save(Played());
    EXPECT_TRUE(DataUser::TakeSaveFailure().has_value()) << "a new place starts afresh";
}

}  // namespace
}  // namespace truco
