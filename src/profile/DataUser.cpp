/*
 * Stores the user's profile as one CBOR map in a file and reads it back. Saving runs from Save
 * through TrySave and Serialize to the writer given to SetStorage; loading runs from Load through
 * TryRead and Deserialize, where ProfileReader collects the parser's events and ReadField moves
 * them into a User. Both directions walk User::ForEachField, so the field list exists once.
 * SetStorage must come before a save can succeed. The folder, the writer and the first save
 * failure are shared by all callers under one lock.
 */
#include "profile/DataUser.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <spdlog/spdlog.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <utility>

#include "model/GameException.h"
#include "profile/Character.h"
#include "profile/CustomDeck.h"
#include "profile/PackCoin.h"
#include "profile/PackGem.h"

namespace truco {
namespace {

// A profile is a map holding a list of maps. Unknown fields of a newer file may nest a
// little deeper; anything beyond this is refused, which bounds the decoder's recursion.
constexpr std::size_t MAX_DEPTH = 16;

// The lock guards every other member; saveFailureTold records that TakeSaveFailure has already
// handed the message out.
struct StorageSetting {
    std::mutex lock;
    std::string folder;
    DataUser::FileWriter writer;
    std::optional<std::string> saveFailure;
    bool saveFailureTold = false;
};

// Built on the first call, which the language makes thread-safe, so it does not depend on the
// order in which globals are set up.
StorageSetting& Storage() {
    static StorageSetting setting;
    return setting;
}

// Reads errno, so it must come before any other call that could change it.
std::string SystemError(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

// Writes CBOR straight into the file's bytes: definite lengths and the shortest heads,
// which any CBOR reader takes.
class CborWriter {
  public:
    // Keeps only a reference: the vector must outlive the writer.
    explicit CborWriter(std::vector<std::uint8_t>& out) : _out(out) {}

    // Entries counts key and value pairs; exactly that many must follow, since no end mark is
    // written.
    void Map(std::size_t entries) { Head(5, entries); }
    void Array(std::size_t entries) { Head(4, entries); }
    void Text(std::string_view text) {
        Head(3, text.size());
        _out.insert(_out.end(), text.begin(), text.end());
    }
    // CBOR stores a negative number n as -1 - n, so -1 becomes 0 and -500 becomes 499. Adding 1
    // before negating keeps the smallest 64-bit value from overflowing.
    void Int(std::int64_t value) {
        if (value >= 0)
            Head(0, static_cast<std::uint64_t>(value));
        else
            Head(1, static_cast<std::uint64_t>(-(value + 1)));
    }
    void Bool(bool value) { _out.push_back(value ? 0xF5 : 0xF4); }

    // Without this overload an int would fit the 64-bit and the bool versions equally well and the
    // call would not compile.
    void Field(std::string_view key, int value) { Field(key, static_cast<std::int64_t>(value)); }
    void Field(std::string_view key, std::int64_t value) {
        Text(key);
        Int(value);
    }
    // Pass a string or a view here: a bare char pointer would choose the bool overload instead.
    void Field(std::string_view key, std::string_view value) {
        Text(key);
        Text(value);
    }
    void Field(std::string_view key, bool value) {
        Text(key);
        Bool(value);
    }

  private:
    // The top three bits hold the major type and the low five the argument or its width. An
    // argument below 24 fits in the first byte; 500 as an integer needs two more and becomes 0x19
    // 0x01 0xF4.
    void Head(unsigned major, std::uint64_t argument) {
        const unsigned type = major << 5U;
        if (argument < 24) {
            _out.push_back(static_cast<std::uint8_t>(type | argument));
            return;
        }
        unsigned bytes = 8;
        unsigned extra = 27;
        if (argument <= 0xFF) {
            bytes = 1;
            extra = 24;
        } else if (argument <= 0xFFFF) {
            bytes = 2;
            extra = 25;
        } else if (argument <= 0xFFFFFFFF) {
            bytes = 4;
            extra = 26;
        }
        _out.push_back(static_cast<std::uint8_t>(type | extra));
        // The most significant byte goes first, as CBOR requires.
        for (unsigned i = bytes; i-- > 0;)
            _out.push_back(static_cast<std::uint8_t>(argument >> (8U * i)));
    }

    std::vector<std::uint8_t>& _out;
};

// The casts decide which entries follow the six common ones; a Character, for instance, writes
// seven, the last being Color. ProfileReader::AddItem must accept whatever is written here.
void WriteItem(CborWriter& out, const ItemStore& item) {
    const auto* coins = dynamic_cast<const PackCoin*>(&item);
    const auto* gems = dynamic_cast<const PackGem*>(&item);
    const auto* avatar = dynamic_cast<const Character*>(&item);
    const auto* deck = dynamic_cast<const CustomDeck*>(&item);
    const bool coloured = coins != nullptr || avatar != nullptr || deck != nullptr;
    // This count must equal the number of Field calls below, or the reader would take the
    // following bytes for part of this item.
    out.Map(6U + (gems != nullptr ? 1U : 0U) + (coloured ? 1U : 0U));
    out.Field("Class", item.ClassName());
    out.Field("Id", item.Id);
    out.Field("Name", item.Name);
    out.Field("Premium", item.Premium);
    out.Field("Price", item.Price);
    // Stored as the enum's number, so renumbering StatusItem would change the meaning of saved
    // files.
    out.Field("Status", static_cast<std::int64_t>(item.Status));
    if (gems != nullptr)
        out.Field("Amount", gems->Amount);
    if (coins != nullptr)
        out.Field("Color", coins->Color);
    else if (avatar != nullptr)
        out.Field("Color", avatar->Color);
    else if (deck != nullptr)
        out.Field("Color", deck->Color);
}

// The WriteField overloads are chosen by the field's type from the lambda in Serialize. A new type
// of profile field needs an overload here and a matching ReadField.
void WriteField(CborWriter& out, const char* name, int field) {
    out.Field(name, field);
}
void WriteField(CborWriter& out, const char* name, const std::string& field) {
    out.Field(name, std::string_view(field));
}
void WriteField(CborWriter& out, const char* name, bool field) {
    out.Field(name, field);
}
// The raw tick count is written, so a change of the clock's unit or starting point would shift
// every stored time.
void WriteField(CborWriter& out, const char* name, GameClock::TimePoint field) {
    out.Field(name, static_cast<std::int64_t>(field.time_since_epoch().count()));
}
void WriteField(CborWriter& out, const char* name, const ItemList& items) {
    out.Text(name);
    out.Array(items.size());
    for (const auto& item : items)
        WriteItem(out, *item);
}

// One scalar as the reader met it.
struct Value {
    // BigInt marks an integer above the signed 64-bit range, whose value is not kept. Other stands
    // for null, floating-point and binary values, which no field accepts.
    enum class Kind { Int, BigInt, Bool, Text, Other } kind = Kind::Other;
    std::int64_t integer = 0;
    bool boolean = false;
    std::string text;
};

// What the reader met at the profile's top level: each known field's last value, and the items.
struct ProfileFields {
    std::map<std::string, Value, std::less<>> values;
    // Tells a list that is present but empty from one that is absent.
    bool hasItems = false;
    ItemList items;
};

// Uses the names User itself gives, so the reader knows the same fields as the profile.
bool IsProfileField(std::string_view key) {
    const auto& names = User::FieldNames();
    return std::find(names.begin(), names.end(), key) != names.end();
}

// Each kind of profile field, read from what the reader met; "" when read, else why not.
// The value of the field when it holds a scalar of that kind (an integer of any size for
// Int), else nothing and why.
const Value* Typed(const ProfileFields& fields, const char* name, Value::Kind kind,
                   const char* kindName, std::string& why) {
    const auto it = fields.values.find(name);
    if (it == fields.values.end()) {
        why = std::string("missing field ") + name;
        return nullptr;
    }
    // BigInt counts as Int here so that the caller can report a number out of range instead of a
    // wrong type.
    const Value::Kind found =
        it->second.kind == Value::Kind::BigInt ? Value::Kind::Int : it->second.kind;
    if (found != kind) {
        why = std::string("field ") + name + " is not " + kindName;
        return nullptr;
    }
    return &it->second;
}

std::string OutOfRange(const char* name) {
    return std::string("field ") + name + " is out of range";
}

// The target changes only when the value fits: 3000000000 is an integer, yet it is refused as out
// of range for a 32-bit int.
std::string ReadField(ProfileFields& fields, const char* name, int& field) {
    std::string why;
    const Value* value = Typed(fields, name, Value::Kind::Int, "an integer", why);
    if (value != nullptr &&
        (value->kind == Value::Kind::BigInt || value->integer < std::numeric_limits<int>::min() ||
         value->integer > std::numeric_limits<int>::max()))
        return OutOfRange(name);
    if (value != nullptr)
        field = static_cast<int>(value->integer);
    return why;
}

std::string ReadField(ProfileFields& fields, const char* name, std::string& field) {
    std::string why;
    if (const Value* value = Typed(fields, name, Value::Kind::Text, "a text", why))
        field = value->text;
    return why;
}

std::string ReadField(ProfileFields& fields, const char* name, bool& field) {
    std::string why;
    if (const Value* value = Typed(fields, name, Value::Kind::Bool, "a boolean", why))
        field = value->boolean;
    return why;
}

// Ticks of the game's clock (nanoseconds of UTC since 1970), the clock's full precision.
std::string ReadField(ProfileFields& fields, const char* name, GameClock::TimePoint& field) {
    std::string why;
    const Value* value = Typed(fields, name, Value::Kind::Int, "an integer", why);
    if (value != nullptr && value->kind == Value::Kind::BigInt)
        return OutOfRange(name);
    if (value != nullptr)
        field = GameClock::TimePoint(GameClock::Duration(value->integer));
    return why;
}

// A scalar under this name lands in values and is reported as not a list; a map there has already
// been refused by Enter.
std::string ReadField(ProfileFields& fields, const char* name, ItemList& field) {
    if (!fields.hasItems)
        return fields.values.count(name) != 0 ? std::string("field ") + name + " is not a list"
                                              : std::string("missing field ") + name;
    // Moves the items out, so the list can be taken only once from these fields.
    field = std::move(fields.items);
    return "";
}

// Gathers one item's fields until its map closes, because they may come in any order and Class
// decides what to build. An empty optional means the field was absent, which a plain 0 or empty
// text could not show.
struct ItemFields {
    std::optional<std::string> className, name, color;
    std::optional<int> id, price, status, amount;
    std::optional<bool> premium;
};

// Reads a profile record straight from the CBOR events, without building a document
// first. Fields it does not know are skipped whatever they hold, so a newer file loads;
// nesting beyond MAX_DEPTH is refused.
class ProfileReader {
  public:
    // Fit for use only when parsing succeeded and Complete() is true; after a failure it may hold
    // part of a profile.
    ProfileFields Fields;
    std::string Why;

    bool Complete() const { return _complete; }

    // This and the following lower-case methods are the callbacks nlohmann's SAX parser expects;
    // returning false from one stops the parse.
    bool null() { return Scalar(Value{}); }
    bool boolean(bool value) {
        Value v;
        v.kind = Value::Kind::Bool;
        v.boolean = value;
        return Scalar(std::move(v));
    }
    bool number_integer(std::int64_t value) {
        Value v;
        v.kind = Value::Kind::Int;
        v.integer = value;
        return Scalar(std::move(v));
    }
    // Non-negative CBOR integers arrive here. Those up to the signed 64-bit maximum continue as
    // ordinary integers; larger ones become BigInt instead of wrapping to a negative number.
    bool number_unsigned(std::uint64_t value) {
        if (value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return number_integer(static_cast<std::int64_t>(value));
        Value v;
        v.kind = Value::Kind::BigInt;
        return Scalar(std::move(v));
    }
    bool number_float(double, const std::string&) { return Scalar(Value{}); }
    bool string(std::string& value) {
        Value v;
        v.kind = Value::Kind::Text;
        v.text = std::move(value);
        return Scalar(std::move(v));
    }
    bool binary(nlohmann::json::binary_t&) { return Scalar(Value{}); }
    // Remembers the name for the value that comes next. Nested maps overwrite it, which does no
    // harm because each later value in a map has its own key event first.
    bool key(std::string& value) {
        _key = std::move(value);
        return true;
    }
    // The announced size is not needed: the frames alone track where the reader is.
    bool start_object(std::size_t) { return Enter(true); }
    bool start_array(std::size_t) { return Enter(false); }
    bool end_object() { return Leave(); }
    bool end_array() { return Leave(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
        return Fail(error.what());
    }

  private:
    // One frame stands for each open map or list and tells what the values inside it mean.
    enum class Frame { Profile, Items, Item, Skipped };

    // Keeps the first reason, as later ones may only follow from it, and returns false so that
    // callers can stop the parser in one step.
    bool Fail(std::string why) {
        if (Why.empty())
            Why = std::move(why);
        return false;
    }

    bool Enter(bool isMap) {
        // The outermost map counts too, so sixteen open levels are accepted and a seventeenth is
        // refused.
        if (_frames.size() >= MAX_DEPTH)
            return Fail("nested too deeply");
        if (_frames.empty())
            return isMap ? Push(Frame::Profile) : Fail("not a profile record");
        switch (_frames.back()) {
            case Frame::Profile:
                // Should the key occur twice, the later list replaces the earlier one, as with
                // scalar fields.
                if (_key == "Items" && !isMap) {
                    Fields.hasItems = true;
                    Fields.items.clear();
                    return Push(Frame::Items);
                }
                return IsProfileField(_key) ? Fail("field " + _key + " has the wrong type")
                                            : Push(Frame::Skipped);
            case Frame::Items:
                if (!isMap)
                    return Fail("an item is not a record");
                // Starts empty, so a field missing from this item cannot be filled from the one
                // before.
                _item = ItemFields{};
                return Push(Frame::Item);
            case Frame::Item:
                return IsItemField(_key) ? Fail("item field " + _key + " has the wrong type")
                                         : Push(Frame::Skipped);
            // Everything below an unknown field stays skipped, so a key such as Id in there is not
            // taken for an item's.
            case Frame::Skipped:
                return Push(Frame::Skipped);
        }
        return false;
    }

    bool Push(Frame frame) {
        _frames.push_back(frame);
        return true;
    }

    // An item can be checked for missing fields only once its map closes. Closing the outermost
    // map is what makes the profile complete.
    bool Leave() {
        const Frame closed = _frames.back();
        _frames.pop_back();
        if (closed == Frame::Item)
            return AddItem();
        if (closed == Frame::Profile)
            _complete = true;
        return true;
    }

    // The innermost open frame decides whether a value is a profile field, an item field, ignored
    // or an error.
    bool Scalar(Value value) {
        if (_frames.empty())
            return Fail("not a profile record");
        switch (_frames.back()) {
            case Frame::Profile:
                return ProfileValue(value);
            case Frame::Items:
                return Fail("an item is not a record");
            case Frame::Item:
                return ItemValue(value);
            case Frame::Skipped:
                return true;
        }
        return false;
    }

    static bool IsItemField(const std::string& key) {
        return key == "Class" || key == "Id" || key == "Name" || key == "Premium" ||
               key == "Price" || key == "Status" || key == "Color" || key == "Amount";
    }

    // A value of the wrong kind or size stops the whole parse, so one bad item refuses the
    // profile.
    bool Int32(const Value& value, std::optional<int>& target) {
        if (value.kind != Value::Kind::Int && value.kind != Value::Kind::BigInt)
            return Fail("field " + _key + " is not an integer");
        if (value.kind == Value::Kind::BigInt || value.integer < std::numeric_limits<int>::min() ||
            value.integer > std::numeric_limits<int>::max())
            return Fail("field " + _key + " is out of range");
        target = static_cast<int>(value.integer);
        return true;
    }

    bool Text(Value& value, std::optional<std::string>& target) {
        if (value.kind != Value::Kind::Text)
            return Fail("field " + _key + " is not a text");
        target = std::move(value.text);
        return true;
    }

    bool Bool(const Value& value, std::optional<bool>& target) {
        if (value.kind != Value::Kind::Bool)
            return Fail("field " + _key + " is not a boolean");
        target = value.boolean;
        return true;
    }

    // Unknown fields are dropped here. Known ones are kept unchecked, and ReadField tests their
    // kind after the parse; a repeated key keeps its last value.
    bool ProfileValue(Value& value) {
        if (IsProfileField(_key))
            Fields.values[_key] = std::move(value);
        return true;
    }

    // Known fields are checked at once, unlike those of the profile; an unknown one is accepted
    // and ignored.
    bool ItemValue(Value& value) {
        if (_key == "Class")
            return Text(value, _item.className);
        if (_key == "Name")
            return Text(value, _item.name);
        if (_key == "Color")
            return Text(value, _item.color);
        if (_key == "Id")
            return Int32(value, _item.id);
        if (_key == "Price")
            return Int32(value, _item.price);
        if (_key == "Status")
            return Int32(value, _item.status);
        if (_key == "Amount")
            return Int32(value, _item.amount);
        if (_key == "Premium")
            return Bool(value, _item.premium);
        return true;
    }

    // Turns the gathered fields into an object of the named class. An unknown class is refused,
    // not skipped, so that a later save cannot silently drop the item.
    bool AddItem() {
        if (!_item.className)
            return Fail("an item has no class");
        // Bounds the text a damaged file can put into the message. The known names are far shorter
        // than 40 characters, so cutting cannot make a longer name match one.
        const std::string className = _item.className->substr(0, 40);
        const bool counted = className == "PackGem" || className == "PackCoin";
        // True for an unknown class as well, so such an item without Color is reported as lacking
        // a field.
        const bool coloured = className != "PackGem";
        if (!_item.id || !_item.name || !_item.premium || !_item.price || !_item.status ||
            (coloured && !_item.color) || (counted && !_item.amount))
            return Fail("an item of class " + className + " lacks a field");
        // Must precede the cast to StatusItem below; it relies on NotPurchased and Consumable
        // being the lowest and highest values.
        if (*_item.status < static_cast<int>(StatusItem::NotPurchased) ||
            *_item.status > static_cast<int>(StatusItem::Consumable))
            return Fail("an item's Status is out of range");

        std::unique_ptr<ItemStore> item;
        if (className == "Character") {
            auto avatar = std::make_unique<Character>();
            avatar->Color = std::move(*_item.color);
            item = std::move(avatar);
        } else if (className == "CustomDeck") {
            auto deck = std::make_unique<CustomDeck>();
            deck->Color = std::move(*_item.color);
            item = std::move(deck);
        } else if (className == "PackGem") {
            auto gems = std::make_unique<PackGem>();
            gems->Amount = *_item.amount;
            item = std::move(gems);
        } else if (className == "PackCoin") {
            auto coins = std::make_unique<PackCoin>();
            coins->Amount = *_item.amount;
            coins->Color = std::move(*_item.color);
            item = std::move(coins);
        } else {
            return Fail("unknown item class " + className);
        }
        // The common fields are set directly on the default-built item, so stored values do not
        // pass through the constructors that make store items.
        item->Id = *_item.id;
        item->Name = std::move(*_item.name);
        item->Premium = *_item.premium;
        item->Price = *_item.price;
        item->Status = static_cast<StatusItem>(*_item.status);
        Fields.items.push_back(std::move(item));
        return true;
    }

    // Outermost first; the last entry is the innermost open map or list, and empty means that
    // nothing is open.
    std::vector<Frame> _frames;
    std::string _key;
    ItemFields _item;
    bool _complete = false;
};

}  // namespace

// Begins with a slash because it is appended directly to the folder.
std::string DataUser::FileNameUser() {
    return "/truco_zg1.dat";
}

// Forgets the earlier save failure too, so that a failure with the new storage can be told again.
void DataUser::SetStorage(std::string folder, FileWriter writer) {
    auto& setting = Storage();
    std::lock_guard guard(setting.lock);
    setting.folder = std::move(folder);
    setting.writer = std::move(writer);
    setting.saveFailure.reset();
    setting.saveFailureTold = false;
}

// Returns a copy made under the lock, so the caller can use it while another thread sets new
// storage.
std::string DataUser::DataFolder() {
    auto& setting = Storage();
    std::lock_guard guard(setting.lock);
    return setting.folder;
}

// Empty when no folder has been set, which callers must test before using it.
std::string DataUser::FilePath() {
    const std::string folder = DataFolder();
    return folder.empty() ? "" : folder + FileNameUser();
}

// Walks the fields twice, because the map's head states the number of entries before the first one
// is written.
std::vector<std::uint8_t> DataUser::Serialize(const User& user) {
    std::vector<std::uint8_t> bytes;
    // An estimate to spare regrowing, such as 1472 bytes for ten items; a larger profile still
    // fits.
    bytes.reserve(512 + 96 * user._items.size());
    CborWriter out(bytes);
    std::size_t count = 0;
    User::ForEachField([&count](const char*, const auto&) { ++count; }, user);
    out.Map(count);
    User::ForEachField(
        [&out](const char* name, const auto& field) { WriteField(out, name, field); }, user);
    return bytes;
}

// Gives a complete user or nothing; why is set only on failure.
std::optional<User> DataUser::Deserialize(const std::vector<std::uint8_t>& bytes,
                                          std::string& why) {
    ProfileReader reader;
    bool parsed = false;
    try {
        parsed = nlohmann::json::sax_parse(bytes.begin(), bytes.end(), &reader,
                                           nlohmann::json::input_format_t::cbor);
    } catch (const std::exception& error) {
        reader.Why = error.what();
    }
    // A parse can succeed without a profile map having been closed, so both conditions are tested.
    if (!parsed || !reader.Complete()) {
        why = reader.Why.empty() ? "not a complete profile" : reader.Why;
        return std::nullopt;
    }

    User user{User::Restored{}};
    std::string problem;
    // Each field must be present and of its type. After the first problem the remaining fields are
    // left unread, and the half-filled user is discarded below.
    User::ForEachField(
        [&](const char* name, auto& field) {
            if (problem.empty())
                problem = ReadField(reader.Fields, name, field);
        },
        user);
    if (!problem.empty()) {
        why = problem;
        return std::nullopt;
    }
    return user;
}

// Reports a missing folder or writer, or an exception from the writer, as false with the reason in
// why.
bool DataUser::TrySave(const User& user, std::string& why) {
    FileWriter writer;
    std::string folder;
    {
        // Copies the settings and releases the lock before writing, so a slow write does not block
        // other callers and the writer may itself call functions that take this lock.
        auto& setting = Storage();
        std::lock_guard guard(setting.lock);
        writer = setting.writer;
        folder = setting.folder;
    }
    if (folder.empty() || !writer) {
        why = "no data folder was given to the profile";
        return false;
    }
    const std::vector<std::uint8_t> bytes = Serialize(user);
    try {
        // The view points into bytes and is valid only during this call, so the writer must not
        // keep it.
        writer(folder + FileNameUser(),
               std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    } catch (const std::exception& error) {
        why = error.what();
        return false;
    }
    return true;
}

// Opens, examines and decodes the file; every failure after a successful open still reaches the
// close below.
std::optional<User> DataUser::TryRead(const std::string& path, std::string& why) {
    // Non-blocking: a FIFO in the profile's place must not hold the game in open(); it is
    // refused below like any file that is not a regular one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        why = SystemError("cannot open " + path);
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    struct stat status {};
    // Examines the open descriptor rather than the path, so the checks apply to the very file that
    // is read even if the path is replaced meanwhile.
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
        // The size is fixed here, after the limit was checked; bytes added to the file later are
        // not read.
        bytes.resize(static_cast<std::size_t>(status.st_size));
        std::size_t done = 0;
        // One read may return fewer bytes than asked for, so it goes on from done until the buffer
        // is full.
        while (readable && done < bytes.size()) {
            const ssize_t step = ::read(fd, bytes.data() + done, bytes.size() - done);
            // A signal interrupted the call before anything was read, so it is simply tried again.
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

// Failure does not reach the caller: it is logged and kept for TakeSaveFailure, and the game goes
// on.
void DataUser::Save(const User& user) {
    std::string why;
    if (!TrySave(user, why)) {
        spdlog::error("Profile not saved: {}", why);
        NoteSaveFailure(why);
    }
}

void DataUser::NoteSaveFailure(const std::string& why) {
    auto& setting = Storage();
    std::lock_guard guard(setting.lock);
    // Only the first reason is kept until SetStorage clears it.
    if (!setting.saveFailure)
        setting.saveFailure = why;
}

// Hands the message out once. The failure itself stays recorded, so later ones remain untold until
// SetStorage resets both.
std::optional<std::string> DataUser::TakeSaveFailure() {
    auto& setting = Storage();
    std::lock_guard guard(setting.lock);
    if (!setting.saveFailure || setting.saveFailureTold)
        return std::nullopt;
    setting.saveFailureTold = true;
    return setting.saveFailure;
}

// Gives the reason when something lies at the path but cannot be read as a profile; a missing file
// is no damage. Because lstat does not follow links, a symbolic link whose target is gone counts
// as damage.
std::optional<std::string> DataUser::Damage() {
    const std::string path = FilePath();
    struct stat status {};
    if (path.empty() || ::lstat(path.c_str(), &status) != 0)
        return std::nullopt;
    std::string why;
    if (TryRead(path, why))
        return std::nullopt;
    return why;
}

// Returns the new name of the damaged file, or the unchanged path when there was nothing to move.
// Once the file is moved, the next Load finds no profile and starts a new one.
std::string DataUser::SetDamagedAside() {
    const std::string path = FilePath();
    if (!Damage())
        return path;
    // Tries .damaged first, then .damaged-2 and so on up to .damaged-999.
    for (int attempt = 1; attempt < 1000; ++attempt) {
        const std::string aside =
            path + ".damaged" + (attempt == 1 ? "" : "-" + std::to_string(attempt));
        // Never over a file kept aside before: each damaged file is kept. A file system that
        // cannot refuse to replace is asked whether the name is free first.
        int moved = ::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE);
        // EINVAL here is how a file system without support for RENAME_NOREPLACE answers.
        if (moved != 0 && errno == EINVAL) {
            struct stat taken {};
            if (::lstat(aside.c_str(), &taken) == 0) {
                // Set by hand so that a taken name looks the same as a refusal by renameat2 and
                // the loop tries the next number.
                errno = EEXIST;
            } else {
                moved = std::rename(path.c_str(), aside.c_str());
            }
        }
        if (moved == 0) {
            spdlog::warn("Damaged profile kept as {}; a new profile starts", aside);
            return aside;
        }
        // Only a taken name is worth another attempt; any other error would meet the next name as
        // well.
        if (errno != EEXIST) {
            const std::string why = SystemError("cannot move " + path + " aside");
            spdlog::error("{}", why);
            throw GameException("Failed - Load file");
        }
    }
    spdlog::error("cannot move {} aside: too many damaged files are kept beside it", path);
    throw GameException("Failed - Load file");
}

// Returns the stored profile, or makes and stores a new one when none exists. A file that exists
// but cannot be read raises GameException and is left untouched.
User DataUser::Load() {
    const std::string path = FilePath();
    struct stat status {};
    // Only a missing file or folder counts as a first start. Other errors, such as a denied
    // permission, go on to TryRead, so an existing profile is not replaced by a new one.
    if (path.empty() ||
        (::stat(path.c_str(), &status) != 0 && (errno == ENOENT || errno == ENOTDIR))) {
        User first;
        std::string why;
        // Once only: a profile that cannot be stored is played unstored, and the next
        // action tries again to store a new one.
        if (!TrySave(first, why)) {
            spdlog::error("New profile not stored, playing without saving: {}", why);
            NoteSaveFailure(why);
            return first;
        }
    }
    // A profile just created is read back from its file as well, so both cases end in the same
    // check.
    std::string why;
    auto user = TryRead(path, why);
    if (!user) {
        spdlog::error("Profile not loaded: {}", why);
        throw GameException("Failed - Load file");
    }
    // The explicit move is needed because returning *user alone would copy the profile.
    return std::move(*user);
}

}  // namespace truco
