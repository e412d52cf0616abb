#include "profile/DataUser.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <spdlog/spdlog.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>

#include "model/GameException.h"
#include "profile/Character.h"
#include "profile/CustomDeck.h"
#include "profile/PackCoin.h"
#include "profile/PackGem.h"

namespace truco {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* GAME_FOLDER = "truco-paulista";
// A profile is a map holding a list of maps; anything nested deeper is not a profile, and
// refusing it early keeps a hostile file from exhausting the stack of the decoder.
constexpr std::size_t MAX_DEPTH = 4;

struct FolderSetting {
    std::mutex lock;
    std::string folder;
};

FolderSetting& Folder() {
    static FolderSetting setting;
    return setting;
}

std::string SystemError(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

// The profile's shape is wrong: a missing field, a value of the wrong type or range.
class ShapeError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Builds the document like nlohmann's own parser but refuses nesting beyond MAX_DEPTH.
class BoundedSax {
  public:
    explicit BoundedSax(Json& result) : _dom(result) {}

    bool null() { return _dom.null(); }
    bool boolean(bool value) { return _dom.boolean(value); }
    bool number_integer(Json::number_integer_t value) { return _dom.number_integer(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return _dom.number_unsigned(value); }
    bool number_float(Json::number_float_t value, const Json::string_t& text) {
        return _dom.number_float(value, text);
    }
    bool string(Json::string_t& value) { return _dom.string(value); }
    bool binary(Json::binary_t& value) { return _dom.binary(value); }
    bool key(Json::string_t& value) { return _dom.key(value); }
    bool start_object(std::size_t elements) { return Enter() && _dom.start_object(elements); }
    bool end_object() { return Leave() && _dom.end_object(); }
    bool start_array(std::size_t elements) { return Enter() && _dom.start_array(elements); }
    bool end_array() { return Leave() && _dom.end_array(); }
    bool parse_error(std::size_t position, const std::string& token,
                     const nlohmann::detail::exception& error) {
        return _dom.parse_error(position, token, error);
    }

    bool TooDeep() const { return _tooDeep; }

  private:
    bool Enter() {
        _tooDeep = ++_depth > MAX_DEPTH;
        return !_tooDeep;
    }
    bool Leave() {
        --_depth;
        return true;
    }

    nlohmann::detail::json_sax_dom_parser<Json> _dom;
    std::size_t _depth = 0;
    bool _tooDeep = false;
};

const Json& Field(const Json& record, const char* key) {
    const auto found = record.find(key);
    if (found == record.end())
        throw ShapeError(std::string("missing field ") + key);
    return *found;
}

std::int64_t ReadInt64(const Json& record, const char* key) {
    const Json& value = Field(record, key);
    if (value.is_number_integer() && !value.is_number_unsigned())
        return value.get<std::int64_t>();
    if (value.is_number_unsigned() &&
        value.get<std::uint64_t>() <=
            static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return static_cast<std::int64_t>(value.get<std::uint64_t>());
    throw ShapeError(std::string("field ") + key + " is not an integer");
}

void ReadInt(const Json& record, const char* key, int& target) {
    const std::int64_t value = ReadInt64(record, key);
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        throw ShapeError(std::string("field ") + key + " is out of range");
    target = static_cast<int>(value);
}

void ReadBool(const Json& record, const char* key, bool& target) {
    const Json& value = Field(record, key);
    if (!value.is_boolean())
        throw ShapeError(std::string("field ") + key + " is not a boolean");
    target = value.get<bool>();
}

void ReadText(const Json& record, const char* key, std::string& target) {
    const Json& value = Field(record, key);
    if (!value.is_string())
        throw ShapeError(std::string("field ") + key + " is not a text");
    target = value.get<std::string>();
}

void ReadStatus(const Json& record, StatusItem& target) {
    int status = 0;
    ReadInt(record, "Status", status);
    if (status < static_cast<int>(StatusItem::NotPurchased) ||
        status > static_cast<int>(StatusItem::Consumable))
        throw ShapeError("field Status is out of range");
    target = static_cast<StatusItem>(status);
}

Json WriteItem(const ItemStore& item) {
    Json record = Json::object();
    record["Class"] = item.ClassName();
    record["Id"] = item.Id;
    record["Name"] = item.Name;
    record["Premium"] = item.Premium;
    record["Price"] = item.Price;
    record["Status"] = static_cast<int>(item.Status);
    if (const auto* coins = dynamic_cast<const PackCoin*>(&item)) {
        record["Amount"] = coins->Amount;
        record["Color"] = coins->Color;
    } else if (const auto* gems = dynamic_cast<const PackGem*>(&item)) {
        record["Amount"] = gems->Amount;
    } else if (const auto* avatar = dynamic_cast<const Character*>(&item)) {
        record["Color"] = avatar->Color;
    } else if (const auto* deck = dynamic_cast<const CustomDeck*>(&item)) {
        record["Color"] = deck->Color;
    }
    return record;
}

std::unique_ptr<ItemStore> ReadItem(const Json& record) {
    if (!record.is_object())
        throw ShapeError("an item is not a record");
    std::string className;
    ReadText(record, "Class", className);
    std::unique_ptr<ItemStore> item;
    if (className == "Character") {
        auto avatar = std::make_unique<Character>();
        ReadText(record, "Color", avatar->Color);
        item = std::move(avatar);
    } else if (className == "CustomDeck") {
        auto deck = std::make_unique<CustomDeck>();
        ReadText(record, "Color", deck->Color);
        item = std::move(deck);
    } else if (className == "PackGem") {
        auto gems = std::make_unique<PackGem>();
        ReadInt(record, "Amount", gems->Amount);
        item = std::move(gems);
    } else if (className == "PackCoin") {
        auto coins = std::make_unique<PackCoin>();
        ReadInt(record, "Amount", coins->Amount);
        ReadText(record, "Color", coins->Color);
        item = std::move(coins);
    } else {
        throw ShapeError("unknown item class " + className.substr(0, 40));
    }
    ReadInt(record, "Id", item->Id);
    ReadText(record, "Name", item->Name);
    ReadBool(record, "Premium", item->Premium);
    ReadInt(record, "Price", item->Price);
    ReadStatus(record, item->Status);
    return item;
}

bool WriteAll(int fd, const std::vector<std::uint8_t>& bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t step = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (step < 0 && errno == EINTR)
            continue;
        if (step <= 0)
            return false;
        written += static_cast<std::size_t>(step);
    }
    return true;
}

bool SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0')
        return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr)
        return entry->pw_dir;
    return ".";
}

}  // namespace

std::string DataUser::FileNameUser() {
    return "/truco_zg1.dat";
}

void DataUser::SetDataFolder(std::string folder) {
    auto& setting = Folder();
    std::lock_guard guard(setting.lock);
    setting.folder = std::move(folder);
}

std::string DataUser::DataFolder() {
    {
        auto& setting = Folder();
        std::lock_guard guard(setting.lock);
        if (!setting.folder.empty())
            return setting.folder;
    }
    // Only an absolute XDG_DATA_HOME counts; a relative one is to be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/')
        return std::string(xdg) + "/" + GAME_FOLDER;
    return HomeFolder() + "/.local/share/" + GAME_FOLDER;
}

std::string DataUser::FilePath() {
    return DataFolder() + FileNameUser();
}

std::vector<std::uint8_t> DataUser::Serialize(const User& user) {
    Json items = Json::array();
    for (const auto& item : user._items)
        items.push_back(WriteItem(*item));
    Json record = Json::object();
    record["Id"] = user._id;
    record["Name"] = user.Name;
    record["WinSingle"] = user._winSingle;
    record["WinMultiplayer"] = user._winMultiplayer;
    record["RankPoints"] = user._rankPoints;
    record["RecoveryPassword"] = user._recoveryPassword;
    record["GamesSingle"] = user._gamesSingle;
    record["GamesMultiplayer"] = user._gamesMultiplayer;
    record["CoinsGold"] = user._coinsGold;
    record["CoinsBlue"] = user._coinsBlue;
    record["Gems"] = user._gems;
    // Ticks of the game's clock (nanoseconds of UTC since 1970), the clock's full precision.
    record["LastLogIn"] = static_cast<std::int64_t>(user._lastLogIn.time_since_epoch().count());
    record["DaysPlayed"] = user._daysPlayed;
    record["EnablePrizeDaily"] = user.EnablePrizeDaily;
    record["Items"] = std::move(items);
    record["AskTrucoSingle"] = user._askTrucoSingle;
    record["AskTrucoMultiplayer"] = user._askTrucoMultiplayer;
    record["TotalPointsSingle"] = user._totalPointsSingle;
    record["TotalPointsMultiplayer"] = user._totalPointsMultiplayer;
    record["MatchesSingle"] = user._matchesSingle;
    record["MatchesMultiplayer"] = user._matchesMultiplayer;
    return Json::to_cbor(record);
}

std::optional<User> DataUser::Deserialize(const std::vector<std::uint8_t>& bytes,
                                          std::string& why) {
    Json record;
    BoundedSax sax(record);
    try {
        if (!Json::sax_parse(bytes.begin(), bytes.end(), &sax, Json::input_format_t::cbor)) {
            why = sax.TooDeep() ? "nested too deeply" : "not a complete encoding";
            return std::nullopt;
        }
    } catch (const std::exception& error) {
        why = error.what();
        return std::nullopt;
    }

    try {
        if (!record.is_object())
            throw ShapeError("not a profile record");
        User user{User::Restored{}};
        ReadInt(record, "Id", user._id);
        ReadText(record, "Name", user.Name);
        ReadInt(record, "WinSingle", user._winSingle);
        ReadInt(record, "WinMultiplayer", user._winMultiplayer);
        ReadInt(record, "RankPoints", user._rankPoints);
        ReadInt(record, "RecoveryPassword", user._recoveryPassword);
        ReadInt(record, "GamesSingle", user._gamesSingle);
        ReadInt(record, "GamesMultiplayer", user._gamesMultiplayer);
        ReadInt(record, "CoinsGold", user._coinsGold);
        ReadInt(record, "CoinsBlue", user._coinsBlue);
        ReadInt(record, "Gems", user._gems);
        user._lastLogIn = GameClock::TimePoint(GameClock::Duration(ReadInt64(record, "LastLogIn")));
        ReadInt(record, "DaysPlayed", user._daysPlayed);
        ReadBool(record, "EnablePrizeDaily", user.EnablePrizeDaily);
        const Json& items = Field(record, "Items");
        if (!items.is_array())
            throw ShapeError("field Items is not a list");
        for (const Json& item : items)
            user._items.push_back(ReadItem(item));
        ReadInt(record, "AskTrucoSingle", user._askTrucoSingle);
        ReadInt(record, "AskTrucoMultiplayer", user._askTrucoMultiplayer);
        ReadInt(record, "TotalPointsSingle", user._totalPointsSingle);
        ReadInt(record, "TotalPointsMultiplayer", user._totalPointsMultiplayer);
        ReadInt(record, "MatchesSingle", user._matchesSingle);
        ReadInt(record, "MatchesMultiplayer", user._matchesMultiplayer);
        return user;
    } catch (const ShapeError& error) {
        why = error.what();
        return std::nullopt;
    }
}

bool DataUser::TrySave(const User& user, std::string& why) {
    const std::string folder = DataFolder();
    const std::string path = folder + FileNameUser();
    std::vector<std::uint8_t> bytes;
    try {
        bytes = Serialize(user);
    } catch (const std::exception& error) {
        // A name that is not valid UTF-8 cannot be encoded as a text.
        why = std::string("cannot encode the profile: ") + error.what();
        return false;
    }

    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        why = "cannot create " + folder + ": " + error.message();
        return false;
    }

    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        why = SystemError("cannot create a file in " + folder);
        return false;
    }
    bool done = WriteAll(fd, bytes);
    if (!done)
        why = SystemError("cannot write " + temporary);
    else if (!(done = ::fsync(fd) == 0))
        why = SystemError("cannot flush " + temporary);
    if (::close(fd) != 0 && done) {
        done = false;
        why = SystemError("cannot close " + temporary);
    }
    if (done && !(done = ::rename(temporary.c_str(), path.c_str()) == 0))
        why = SystemError("cannot replace " + path);
    if (!done) {
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename itself reaches the disk only with the folder.
    if (!SyncFolder(folder))
        spdlog::warn("Profile saved, but its folder could not be flushed: {}",
                     std::strerror(errno));
    return true;
}

std::optional<User> DataUser::TryRead(const std::string& path, std::string& why) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        why = SystemError("cannot open " + path);
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    struct stat status {};
    bool readable = ::fstat(fd, &status) == 0;
    if (!readable) {
        why = SystemError("cannot examine " + path);
    } else if (!S_ISREG(status.st_mode)) {
        readable = false;
        why = path + " is not a file";
    } else if (static_cast<std::uintmax_t>(status.st_size) > MAX_FILE_BYTES) {
        readable = false;
        why = path + " is too large to be a profile (" + std::to_string(status.st_size) + " bytes)";
    } else {
        bytes.resize(static_cast<std::size_t>(status.st_size));
        std::size_t done = 0;
        while (readable && done < bytes.size()) {
            const ssize_t step = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (step < 0 && errno == EINTR)
                continue;
            if (step < 0) {
                readable = false;
                why = SystemError("cannot read " + path);
            } else if (step == 0) {
                bytes.resize(done);  // The file shrank while being read.
            } else {
                done += static_cast<std::size_t>(step);
            }
        }
    }
    ::close(fd);
    if (!readable)
        return std::nullopt;
    auto user = Deserialize(bytes, why);
    if (!user)
        why = path + " holds no profile: " + why;
    return user;
}

void DataUser::Save(const User& user) {
    std::string why;
    if (!TrySave(user, why))
        spdlog::error("Profile not saved: {}", why);
}

User DataUser::Load() {
    const std::string path = FilePath();
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 && (errno == ENOENT || errno == ENOTDIR)) {
        User first;
        std::string why;
        // Once only: a profile that cannot be stored is played unstored, and the next
        // action tries again to store a new one.
        if (!TrySave(first, why)) {
            spdlog::error("New profile not stored, playing without saving: {}", why);
            return first;
        }
    }
    std::string why;
    auto user = TryRead(path, why);
    if (!user) {
        spdlog::error("Profile not loaded: {}", why);
        throw GameException("Failed - Load file");
    }
    return std::move(*user);
}

}  // namespace truco
