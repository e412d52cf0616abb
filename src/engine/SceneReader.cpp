/*
 * Turns a parsed JSON document into a tree of GameObjects, checking each key and value on the way
 * and throwing SceneError with the file and the place. Text goes through the static parse
 * functions, which limit size and nesting before a document exists. A reader then walks the
 * document from the root: one recursive function makes an object, hands each part's JSON to a
 * small free function that fills that part, and calls itself for the children. Included templates
 * are merged and read by the same function, while the reader's current file label and list of open
 * templates change for that time and are put back afterwards.
 */
#include "engine/SceneReader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/BehaviourRegistry.h"
#include "engine/GameObject.h"
#include "engine/RegularFile.h"
#include "engine/SceneError.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// Beyond what any screen uses (the canvas is 1280x720 design units), and small enough that sums
// and products of a few such numbers stay finite in floats.
constexpr double kLargestNumber = 100000;
// ParseFile passes this to RegularFile::Read and prints it divided by 1024 * 1024, here 8, so keep
// it a whole number of megabytes or the message rounds it down.
constexpr std::size_t kLargestFile = 8 * 1024 * 1024;
// An include may be used many times over; this bounds what a few small files can expand to.
constexpr std::size_t kMostObjects = 50000;

std::string LineAndColumn(const std::string& text, std::size_t byte) {
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i + 1 < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Reading of one JSON object, with the place named in every complaint.
class Fields {
  public:
    Fields(const Json& object, std::string where, const std::string& file)
        : object_(object), where_(std::move(where)), file_(file) {
        if (!object_.is_object()) {
            Fail("", "must be a JSON object");
        }
    }

    // Joins the place and the key with a dot: "object 'Menu'.image" and "color" give "object
    // 'Menu'.image.color". At the top of a scene the place is empty and the key stands alone.
    // Being noreturn, it may end a function that must return a value, as in ReadProperty.
    [[noreturn]] void Fail(const std::string& key, const std::string& what) const {
        std::string place = where_;
        if (!key.empty()) {
            place += (place.empty() ? "" : ".") + key;
        }
        throw SceneError(file_ + ": " + place + ": " + what);
    }

    // Compares the object's keys with the complete list a reader knows. A reader that learns a new
    // key must add it to its list too, or files using the key are refused here.
    void Allow(std::initializer_list<const char*> keys) const {
        std::set<std::string> known(keys.begin(), keys.end());
        for (const auto& item : object_.items()) {
            if (known.count(item.key()) == 0) {
                Fail(item.key(), "unknown key");
            }
        }
    }

    // A key set to null counts as present, so the typed getters below refuse it instead of using
    // their fallback.
    bool Has(const char* key) const { return object_.contains(key); }
    // On an absent key, at() throws the library's exception rather than a SceneError, so callers
    // ask Has first or know the key is there.
    const Json& Get(const char* key) const { return object_.at(key); }

    std::string String(const char* key, std::string fallback = {}) const {
        if (!Has(key)) {
            return fallback;
        }
        if (!Get(key).is_string()) {
            Fail(key, "must be a text");
        }
        return Get(key).get<std::string>();
    }
    float Number(const char* key, float fallback) const {
        if (!Has(key)) {
            return fallback;
        }
        return NumberOf(Get(key), key);
    }
    // The bound is tested on the double, before narrowing, so a value such as 1e300 is refused
    // before it could overflow a float. Writing the test as a negated "<=" also refuses NaN, for
    // which every comparison is false.
    float NumberOf(const Json& value, const char* key) const {
        if (!value.is_number()) {
            Fail(key, "must be a number");
        }
        double v = value.get<double>();
        if (!(std::abs(v) <= kLargestNumber)) {
            Fail(key, "must lie between -100000 and 100000");
        }
        return static_cast<float>(v);
    }
    int Integer(const char* key, int fallback) const {
        if (!Has(key)) {
            return fallback;
        }
        const Json& value = Get(key);
        // Goes by how the number is written: 3 passes, while 3.0 is a floating-point value to the
        // library and is refused.
        if (!value.is_number_integer()) {
            Fail(key, "must be a whole number");
        }
        // The library stores a parsed number without a minus sign as unsigned, and it is compared
        // as such: 18446744073709551615 read as a signed 64-bit number would turn into -1 and pass
        // the range check.
        bool inRange =
            value.is_number_unsigned()
                ? value.get<std::uint64_t>() <= static_cast<std::uint64_t>(kLargestNumber)
                : std::abs(value.get<std::int64_t>()) <= static_cast<std::int64_t>(kLargestNumber);
        if (!inRange) {
            Fail(key, "must lie between -100000 and 100000");
        }
        return static_cast<int>(value.get<std::int64_t>());
    }
    bool Flag(const char* key, bool fallback) const {
        if (!Has(key)) {
            return fallback;
        }
        if (!Get(key).is_boolean()) {
            Fail(key, "must be true or false");
        }
        return Get(key).get<bool>();
    }
    // Has no fallback, so the key must be present; the callers check that with Has.
    std::vector<float> Numbers(const char* key, std::size_t min, std::size_t max) const {
        return NumbersOf(Get(key), key, min, max);
    }
    std::vector<float> NumbersOf(const Json& value, const char* key, std::size_t min,
                                 std::size_t max) const {
        if (!value.is_array() || value.size() < min || value.size() > max) {
            // A fixed length reads "a list of 2 numbers" and a range "a list of 3 to 4 numbers".
            Fail(key, "must be a list of " + std::to_string(min) +
                          (min == max ? "" : " to " + std::to_string(max)) + " numbers");
        }
        std::vector<float> out;
        for (const auto& v : value) {
            if (!v.is_number()) {
                Fail(key, "must hold numbers only");
            }
            out.push_back(NumberOf(v, key));
        }
        return out;
    }
    Vec2 Pair(const char* key, Vec2 fallback) const {
        if (!Has(key)) {
            return fallback;
        }
        auto v = Numbers(key, 2, 2);
        return {v[0], v[1]};
    }
    // Three numbers get an alpha of 1, so [1, 0, 0] gives {1, 0, 0, 1}.
    Color Colour(const char* key, Color fallback) const {
        if (!Has(key)) {
            return fallback;
        }
        auto v = Numbers(key, 3, 4);
        return {v[0], v[1], v[2], v.size() == 4 ? v[3] : 1.0f};
    }
    const std::string& Where() const { return where_; }

  private:
    // Held by reference, like the file label below, so a Fields must not outlive the JSON it
    // reads. The place is a copy, because callers build it on the spot.
    const Json& object_;
    std::string where_;
    // Refers to the label itself, not to its value at construction: within a SceneReader that is
    // file_, which changes while an included template is read, and Fail prints whatever it holds
    // at that moment.
    const std::string& file_;
};

// Serves both texts and layouts, so "align" must stay in the key lists of both. An absent key
// means center, and any word but the three is an error.
HAlign ReadHAlign(const Fields& f) {
    std::string a = f.String("align", "center");
    if (a == "left") {
        return HAlign::Left;
    }
    if (a == "right") {
        return HAlign::Right;
    }
    if (a != "center") {
        f.Fail("align", "must be left, center or right");
    }
    return HAlign::Center;
}

VAlign ReadVAlign(const Fields& f) {
    std::string a = f.String("valign", "middle");
    if (a == "top") {
        return VAlign::Top;
    }
    if (a == "bottom") {
        return VAlign::Bottom;
    }
    if (a != "middle") {
        f.Fail("valign", "must be top, middle or bottom");
    }
    return VAlign::Middle;
}

// For size, color, bold, wrap and the like, the fallback is what the new TextPart already holds,
// so those defaults live in that type. The text itself falls back to empty, and the alignment to
// center and middle.
void ReadText(const Fields& f, TextPart& t) {
    f.Allow({"value", "size", "color", "bold", "align", "valign", "wrap", "bestFit", "minSize",
             "raycastTarget", "fitHeight"});
    t.value = f.String("value");
    t.size = f.Number("size", t.size);
    if (!(t.size > 0 && t.size <= TextPart::kLargestSize)) {
        f.Fail("size", "must lie above 0 and at most " +
                           std::to_string(static_cast<int>(TextPart::kLargestSize)));
    }
    t.color = f.Colour("color", t.color);
    t.bold = f.Flag("bold", t.bold);
    t.hAlign = ReadHAlign(f);
    t.vAlign = ReadVAlign(f);
    t.wrap = f.Flag("wrap", t.wrap);
    t.bestFit = f.Flag("bestFit", t.bestFit);
    t.minSize = f.Number("minSize", t.minSize);
    // Checked whether or not bestFit is set, so a bad minSize is reported even where the text does
    // not use best fit.
    if (!(t.minSize > 0 && t.minSize <= TextPart::kLargestSize)) {
        f.Fail("minSize", "must lie above 0 and at most " +
                              std::to_string(static_cast<int>(TextPart::kLargestSize)));
    }
    t.raycastTarget = f.Flag("raycastTarget", t.raycastTarget);
    t.fitHeight = f.Flag("fitHeight", t.fitHeight);
}

void ReadImage(const Fields& f, ImagePart& i) {
    f.Allow({"sprite", "color", "fill", "fillMethod", "preserveAspect", "raycastTarget"});
    i.sprite = f.String("sprite");
    i.color = f.Colour("color", i.color);
    i.fillAmount = f.Number("fill", 1);
    std::string method = f.String("fillMethod", "horizontal");
    // The word is checked before it is turned into the enum, since the conversion below would take
    // any word other than "vertical" as horizontal.
    if (method != "horizontal" && method != "vertical") {
        f.Fail("fillMethod", "must be horizontal or vertical");
    }
    i.fillMethod = method == "vertical" ? FillMethod::Vertical : FillMethod::Horizontal;
    i.preserveAspect = f.Flag("preserveAspect", false);
    i.raycastTarget = f.Flag("raycastTarget", true);
}

void ReadButton(const Fields& f, ButtonPart& b) {
    f.Allow({"onClick", "argument", "interactable", "normalColor", "disabledColor"});
    b.onClick = f.String("onClick");
    b.argument = f.String("argument");
    b.interactable = f.Flag("interactable", true);
    b.normalColor = f.Colour("normalColor", b.normalColor);
    b.disabledColor = f.Colour("disabledColor", b.disabledColor);
}

// The starting state is set before the group, the checkmark and the handler name are filled in, so
// during that call the part does not yet have the values from the file.
void ReadToggle(const Fields& f, TogglePart& t) {
    f.Allow({"isOn", "group", "checkmark", "onValueChanged", "argument", "interactable"});
    t.SetIsOnWithoutNotify(f.Flag("isOn", false));
    t.group = f.String("group");
    t.checkmark = f.String("checkmark", t.checkmark);
    t.onValueChanged = f.String("onValueChanged");
    t.argument = f.String("argument");
    t.interactable = f.Flag("interactable", true);
}

// The caption name is set first, then the options, then the chosen value, so the part already
// knows its caption and list when the value arrives. The handler name follows last. ReadAt calls
// this after the children have been added.
void ReadDropdown(const Fields& f, DropdownPart& d) {
    f.Allow({"options", "value", "caption", "onValueChanged", "argument", "interactable"});
    std::vector<std::string> options;
    if (f.Has("options")) {
        const Json& list = f.Get("options");
        if (!list.is_array()) {
            f.Fail("options", "must be a list of texts");
        }
        for (const auto& o : list) {
            if (!o.is_string()) {
                f.Fail("options", "must be a list of texts");
            }
            options.push_back(o.get<std::string>());
        }
    }
    d.caption = f.String("caption", d.caption);
    d.SetOptions(std::move(options));
    d.SetValueWithoutNotify(f.Integer("value", 0));
    d.onValueChanged = f.String("onValueChanged");
    d.argument = f.String("argument");
    d.interactable = f.Flag("interactable", true);
}

void ReadInputField(const Fields& f, InputFieldPart& i) {
    f.Allow({"text", "placeholder", "textObject", "characterLimit", "password", "onValueChanged",
             "onEndEdit", "argument", "interactable"});
    i.placeholder = f.String("placeholder", i.placeholder);
    i.textObject = f.String("textObject", i.textObject);
    int limit = f.Integer("characterLimit", 0);
    // Must come before the cast: -1 as a std::size_t would become an enormous limit.
    if (limit < 0) {
        f.Fail("characterLimit", "must not be negative");
    }
    i.characterLimit = static_cast<std::size_t>(limit);
    i.password = f.Flag("password", false);
    i.argument = f.String("argument");
    i.interactable = f.Flag("interactable", true);
    // Comes after the character limit and the password flag, so the part has both when it receives
    // the text, and before the two handler names, so neither is set during this call.
    i.SetText(f.String("text"));
    i.onValueChanged = f.String("onValueChanged");
    i.onEndEdit = f.String("onEndEdit");
}

void ReadLayout(const Fields& f, LayoutGroupPart& g) {
    f.Allow({"direction", "spacing", "padding", "align", "valign", "cellSize", "columns",
             "fitContent"});
    std::string direction = f.String("direction", "horizontal");
    if (direction == "horizontal") {
        g.direction = LayoutDirection::Horizontal;
    } else if (direction == "vertical") {
        g.direction = LayoutDirection::Vertical;
    } else if (direction == "grid") {
        g.direction = LayoutDirection::Grid;
    } else {
        f.Fail("direction", "must be horizontal, vertical or grid");
    }
    // One number stands for both axes, so 8 gives {8, 8}. Anything else goes to Pair, which keeps
    // the part's own spacing when the key is absent and insists on two numbers otherwise.
    if (f.Has("spacing") && f.Get("spacing").is_number()) {
        float s = f.Number("spacing", 0);
        g.spacing = {s, s};
    } else {
        g.spacing = f.Pair("spacing", g.spacing);
    }
    if (f.Has("padding")) {
        // The order is left, right, top, bottom, not the clockwise order known from CSS, and all
        // four are required.
        auto p = f.Numbers("padding", 4, 4);
        g.padLeft = p[0];
        g.padRight = p[1];
        g.padTop = p[2];
        g.padBottom = p[3];
    }
    g.hAlign = ReadHAlign(f);
    g.vAlign = ReadVAlign(f);
    g.cellSize = f.Pair("cellSize", g.cellSize);
    g.columns = f.Integer("columns", 0);
    if (g.columns < 0) {
        f.Fail("columns", "must not be negative");
    }
    g.fitContent = f.Flag("fitContent", false);
}

void ReadScroll(const Fields& f, ScrollPart& s) {
    f.Allow({"content", "vertical", "wheelStep"});
    s.content = f.String("content", s.content);
    s.vertical = f.Flag("vertical", true);
    s.wheelStep = f.Number("wheelStep", s.wheelStep);
}

void ReadAudio(const Fields& f, AudioSource& a) {
    f.Allow({"clip", "music", "loop", "mute", "volume", "playOnAwake"});
    // An absent clip becomes -1, which keeps it apart from clip 0.
    a.clip = f.Integer("clip", -1);
    a.music = f.String("music");
    a.SetLoop(f.Flag("loop", false));
    a.SetMute(f.Flag("mute", false));
    a.SetVolume(f.Number("volume", 1));
    a.playOnAwake = f.Flag("playOnAwake", false);
}

// The property is required: an absent key reads as an empty name, which matches no entry and ends
// in the error below. A new property needs an entry here and, unless it takes one number, a case
// in ValueCount.
AnimatedProperty ReadProperty(const Fields& f) {
    static const std::pair<const char*, AnimatedProperty> kNames[] = {
        {"position", AnimatedProperty::Position}, {"scale", AnimatedProperty::Scale},
        {"color", AnimatedProperty::Color},       {"alpha", AnimatedProperty::Alpha},
        {"fill", AnimatedProperty::Fill},         {"rotation", AnimatedProperty::Rotation},
        {"sprite", AnimatedProperty::Sprite},     {"active", AnimatedProperty::Active},
    };
    std::string name = f.String("property");
    for (const auto& [text, property] : kNames) {
        if (name == text) {
            return property;
        }
    }
    f.Fail("property", "must be position, scale, color, alpha, fill, rotation, sprite or active");
}

std::size_t ValueCount(AnimatedProperty p) {
    switch (p) {
        case AnimatedProperty::Position:
        case AnimatedProperty::Scale:
            return 2;
        case AnimatedProperty::Color:
            return 4;
        default:
            return 1;
    }
}

// Gives every key of the track as many values as its property needs, with short forms filled in,
// and leaves the sprite name in place of values for a sprite track. The file label is passed along
// because each key gets its own Fields, whose errors then read like "...tracks[0].keys[2].value:
// must be a number".
AnimationTrack ReadTrack(const Fields& f, const std::string& file) {
    f.Allow({"target", "property", "keys"});
    AnimationTrack track;
    track.target = f.String("target");
    track.property = ReadProperty(f);
    if (!f.Has("keys") || !f.Get("keys").is_array() || f.Get("keys").empty()) {
        f.Fail("keys", "must be a non-empty list of keys");
    }
    float last = -1;
    std::size_t index = 0;
    for (const auto& k : f.Get("keys")) {
        Fields key(k, f.Where() + ".keys[" + std::to_string(index++) + "]", file);
        key.Allow({"time", "value"});
        AnimationKey out;
        out.time = key.Number("time", 0);
        // Equal times pass, so two keys may share a moment. A key without a time counts as 0 and
        // therefore fails after a key later than 0.
        if (out.time < last) {
            key.Fail("time", "keys must be in time order");
        }
        last = out.time;
        // Tested here because Get below would answer a missing key with the library's exception,
        // which does not name the key's place in the track.
        if (!key.Has("value")) {
            key.Fail("value", "is missing");
        }
        if (track.property == AnimatedProperty::Sprite) {
            out.sprite = key.String("value");
        } else if (key.Get("value").is_number()) {
            out.values = {key.Number("value", 0)};
        } else {
            // A color may leave out its alpha: n is 4, the shortest list is 3, and [1, 0, 0]
            // becomes {1, 0, 0, 1}. For other properties the list must have exactly n numbers, so
            // a position needs two. An "active" track takes numbers as well; true or false is
            // refused.
            std::size_t n = ValueCount(track.property);
            out.values = key.NumbersOf(key.Get("value"), "value", n == 4 ? 3 : n, n);
            if (out.values.size() == 3) {
                out.values.push_back(1);
            }
        }
        if (out.values.size() == 1 && ValueCount(track.property) != 1) {
            // One number for a pair means the same value on both axes.
            out.values.push_back(out.values[0]);
        }
        track.keys.push_back(std::move(out));
    }
    return track;
}

// Builds each state completely, with its tracks and events, before moving it into the animator, so
// a state with an error in it is not added.
void ReadAnimator(const Fields& f, Animator& animator, const std::string& file) {
    f.Allow({"default", "unscaledTime", "states"});
    animator.defaultState = f.String("default");
    animator.unscaledTime = f.Flag("unscaledTime", false);
    if (f.Has("states")) {
        if (!f.Get("states").is_array()) {
            f.Fail("states", "must be a list of states");
        }
        std::size_t index = 0;
        for (const auto& s : f.Get("states")) {
            Fields sf(s, f.Where() + ".states[" + std::to_string(index++) + "]", file);
            sf.Allow({"name", "duration", "loop", "next", "tracks", "events"});
            AnimatorState state;
            state.name = sf.String("name");
            if (state.name.empty()) {
                sf.Fail("name", "a state needs a name");
            }
            state.duration = sf.Number("duration", 0);
            if (state.duration < 0) {
                sf.Fail("duration", "must not be negative");
            }
            state.loop = sf.Flag("loop", false);
            state.next = sf.String("next");
            if (sf.Has("tracks")) {
                if (!sf.Get("tracks").is_array()) {
                    sf.Fail("tracks", "must be a list of tracks");
                }
                std::size_t t = 0;
                for (const auto& track : sf.Get("tracks")) {
                    Fields tf(track, sf.Where() + ".tracks[" + std::to_string(t++) + "]", file);
                    state.tracks.push_back(ReadTrack(tf, file));
                }
            }
            if (sf.Has("events")) {
                if (!sf.Get("events").is_array()) {
                    sf.Fail("events", "must be a list of events");
                }
                std::size_t e = 0;
                for (const auto& event : sf.Get("events")) {
                    Fields ef(event, sf.Where() + ".events[" + std::to_string(e++) + "]", file);
                    ef.Allow({"time", "name", "argument"});
                    AnimationEvent out;
                    out.time = ef.Number("time", 0);
                    out.name = ef.String("name");
                    out.argument = ef.String("argument");
                    // An event without a name could call nothing, so it is an error, while its
                    // argument may be empty.
                    if (out.name.empty()) {
                        ef.Fail("name", "an event needs the name of its handler");
                    }
                    state.events.push_back(std::move(out));
                }
            }
            animator.AddState(std::move(state));
        }
    }
    // Has to follow the loop, since the default may name any of the states and they are known only
    // once all are added. An empty default is allowed and skips the check.
    if (!animator.defaultState.empty() && animator.State(animator.defaultState) == nullptr) {
        f.Fail("default", "names no state of this animator");
    }
}

// Where the nesting of brackets first goes deeper than the limit (outside strings), or npos.
std::size_t FirstTooDeep(const std::string& text, int limit) {
    // Works on the raw text before any parsing, so the text may be malformed. Surplus closing
    // brackets just take the depth below zero; the parser refuses such text afterwards.
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // Skips the escaped character too, so an escaped quote does not end the string and
            // brackets after it still count as text.
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Gives an index from 0: with a limit of 2, "[[[" gives 2, the third bracket.
            // ParseText adds 1 before asking for line and column.
            if (++depth > limit) {
                return i;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::string::npos;
}

// The library names an overflowing number ("number overflow parsing '1e390'") but not where
// it stands; the first place that spells it is where it stands.
std::size_t PlaceOfNumber(const std::string& text, const std::string& message) {
    // Takes what stands between the first and the last quote of the message. With no quotes, a
    // single one or an empty pair there is no number to look for. The result counts from 1, as
    // LineAndColumn expects, so a number at the very start of the text gives 1.
    std::size_t open = message.find('\'');
    std::size_t close = message.rfind('\'');
    if (open == std::string::npos || close <= open + 1) {
        return std::string::npos;
    }
    std::size_t at = text.find(message.substr(open + 1, close - open - 1));
    return at == std::string::npos ? at : at + 1;
}

// Spells out a circle of includes: the open templates {"A", "B"} and the name "A" give "A -> B ->
// A".
std::string Joined(const std::vector<std::string>& names, const std::string& last) {
    std::string out;
    for (const auto& n : names) {
        out += n + " -> ";
    }
    return out + last;
}

}  // namespace

// Keeps a reference to the registry, which must therefore outlive the reader. Without a template
// source the reader still works, but an include is an error.
SceneReader::SceneReader(const BehaviourRegistry& behaviours, std::string fileLabel,
                         TemplateSource templates)
    : behaviours_(behaviours), file_(std::move(fileLabel)), templates_(std::move(templates)) {}

// Accepts 1 to 100 characters. The ranges are spelled out so the answer does not depend on the
// locale, as std::isalnum would. "Table-2" passes; "a/b" and "a.b" do not.
bool SceneReader::IsTemplateName(const std::string& name) {
    return !name.empty() && name.size() <= 100 && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-';
    });
}

// Turns each outcome but a successful read into a SceneError, so parsing starts only with the
// whole text in hand. The path serves as the label for syntax errors too.
Json SceneReader::ParseFile(const std::filesystem::path& file) {
    RegularFile::Contents read = RegularFile::Read(file, kLargestFile);
    switch (read.outcome) {
        case RegularFile::Outcome::Read:
            break;
        case RegularFile::Outcome::TooLarge:
            throw SceneError(file.string() + ": larger than " +
                             std::to_string(kLargestFile / (1024 * 1024)) + " MB");
        case RegularFile::Outcome::NotRegular:
            throw SceneError(file.string() + ": cannot open the file (not a regular file)");
        default:
            throw SceneError(file.string() + ": cannot open the file");
    }
    return ParseText(read.text, file.string());
}

Json SceneReader::ParseText(const std::string& text, const std::string& label) {
    // Comes before the parse, so text that nests too deeply does not become a document that would
    // later be copied or walked recursively.
    if (std::size_t deep = FirstTooDeep(text, kMaxJsonDepth); deep != std::string::npos) {
        throw SceneError(label + ": " + LineAndColumn(text, deep + 1) + ": nested deeper than " +
                         std::to_string(kMaxJsonDepth) + " levels");
    }
    try {
        // parse_error derives from Json::exception, so its handler must stand first to give the
        // exact byte. What reaches the second handler is reported as a number out of range, with
        // its place if the message quotes the number.
        return Json::parse(text);
    } catch (const Json::parse_error& e) {
        throw SceneError(label + ": " + LineAndColumn(text, e.byte) + ": not valid JSON (" +
                         e.what() + ")");
    } catch (const Json::exception& e) {
        std::size_t at = PlaceOfNumber(text, e.what());
        std::string place = at == std::string::npos ? "" : LineAndColumn(text, at) + ": ";
        throw SceneError(label + ": " + place + "a number out of range (" + e.what() + ")");
    }
}

// By the time the handler runs, leaving the included templates has already restored file_, so this
// message names the reader's own file and not a template.
std::unique_ptr<GameObject> SceneReader::ReadScene(const Json& document, std::string* onBack) {
    try {
        return ReadRoot(document, onBack);
    } catch (const Json::exception& e) {
        // Every check above is the reader's own; this only keeps a slip from escaping unnamed.
        throw SceneError(file_ + ": " + e.what());
    }
}

// Makes the root directly because ReadAt insists on a name and the root has none. Its anchors and
// zero size make it fill its parent. A scene without "objects" gives just this root.
std::unique_ptr<GameObject> SceneReader::ReadRoot(const Json& document, std::string* onBack) {
    Fields f(document, "", file_);
    f.Allow({"objects", "onBack"});
    auto root = std::make_unique<GameObject>("");
    root->rect.anchorMin = {0, 0};
    root->rect.anchorMax = {1, 1};
    root->rect.size = {0, 0};
    // Optional for the caller. It is written before the objects are read, so it may hold the new
    // value even if a later object throws.
    if (onBack != nullptr) {
        *onBack = f.String("onBack");
    }
    if (!f.Has("objects")) {
        return root;
    }
    if (!f.Get("objects").is_array()) {
        f.Fail("objects", "must be a list of objects");
    }
    for (const auto& o : f.Get("objects")) {
        // Starts with an empty path and depth 1, so the root neither appears in error paths nor
        // counts as a level.
        root->AddChild(ReadAt(o, "", 1));
    }
    return root;
}

// parentPath only serves the messages: "Panel" and an object "btn" are reported as 'Panel/btn'.
// The depth starts at 1 whatever the parent's own depth.
std::unique_ptr<GameObject> SceneReader::ReadObject(const Json& object,
                                                    const std::string& parentPath) {
    try {
        return ReadAt(object, parentPath, 1);
    } catch (const Json::exception& e) {
        throw SceneError(file_ + ": " + e.what());
    }
}

// Expects an object that has "include", which ReadAt has checked. Finds the template, lays the
// other keys over a copy of it and reads the result at the same depth, since the template takes
// the place of this object instead of nesting in it. A chain of includes thus does not raise the
// depth; the check against including_ is what ends a circle.
std::unique_ptr<GameObject> SceneReader::ReadIncluded(const Json& object,
                                                      const std::string& parentPath, int depth) {
    const Json& include = object.at("include");
    std::string name = include.is_string() ? include.get<std::string>() : "";
    // Errors need a path before the template's own name is known, so an include without a name is
    // called, for example, "include TableBoard".
    std::string own = object.contains("name") && object.at("name").is_string()
                          ? object.at("name").get<std::string>()
                          : "include " + name;
    std::string here = "object '" + (parentPath.empty() ? own : parentPath + "/" + own) + "'";
    Fields f(object, here, file_);
    if (!include.is_string() || !IsTemplateName(name)) {
        f.Fail("include", "must be the name of a template (letters, digits, '_' and '-')");
    }
    if (!templates_) {
        f.Fail("include", "no templates can be included here");
    }
    // Looks only at templates still being read, so the same template may be used many times side
    // by side.
    if (std::find(including_.begin(), including_.end(), name) != including_.end()) {
        f.Fail("include",
               "template '" + name + "' includes itself (" + Joined(including_, name) + ")");
    }
    Template found;
    try {
        // The source's error is thrown again with the place of the include in front, so the
        // message tells both what is wrong with the template and who asked for it.
        found = templates_(name);
    } catch (const SceneError& e) {
        f.Fail("include", e.what());
    }
    // A copy, because the document is shared and const and the overrides belong to this use alone.
    // The source must return a document that is not null. If the template is itself an include,
    // its "include" key stays in the copy and ReadAt follows it, so the outermost keys win:
    // position [0, -40] here replaces [0, 10] there. A document that is not an object is left for
    // ReadAt to refuse.
    Json merged = *found.document;
    if (merged.is_object()) {
        for (const auto& item : object.items()) {
            if (item.key() != "include") {
                merged[item.key()] = item.value();
            }
        }
    }
    // Places inside the template are named in the template's own file.
    std::string outer = file_;
    // f prints file_ as it is when it fails, so its checks have to be done before this line.
    file_ = found.label + " (included from " + outer + ": " + here + ")";
    including_.push_back(name);
    // Restores on return and on an exception alike. Includes end in the reverse order of their
    // start, so pop_back removes this template's name. A SceneError from inside has its text built
    // before the label goes back, so it still names the template.
    struct Restore {
        SceneReader& reader;
        std::string file;
        ~Restore() {
            reader.file_ = std::move(file);
            reader.including_.pop_back();
        }
    } restore{*this, outer};
    // The path starts afresh, because the label now tells where the template was included.
    return ReadAt(merged, "", depth);
}

// Makes one object with its parts, then its behaviours, then its children through itself. The tree
// is owned by unique_ptr all the way, so an error at any depth frees what was built so far.
std::unique_ptr<GameObject> SceneReader::ReadAt(const Json& object, const std::string& parentPath,
                                                int depth) {
    if (object.is_object() && object.contains("include")) {
        return ReadIncluded(object, parentPath, depth);
    }
    // Read by hand, before Fields exists, because the place for Fields is made from it. A name
    // that is missing or not a text stays empty and is refused below, and a value that is no
    // object is refused by the Fields constructor.
    std::string name;
    if (object.is_object() && object.contains("name") && object.at("name").is_string()) {
        name = object.at("name").get<std::string>();
    }
    std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    Fields f(object, "object '" + path + "'", file_);
    if (name.empty()) {
        f.Fail("name", "every object needs a name");
    }
    // The outermost objects have depth 1, so level 32 passes and level 33 fails.
    if (depth > kMaxObjectDepth) {
        f.Fail("", "objects nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
    }
    // Objects that come from templates count as well. Number 50000 passes and the next one fails,
    // before anything is made for it.
    if (++objectsRead_ > kMostObjects) {
        f.Fail("", "more than " + std::to_string(kMostObjects) + " objects in one file");
    }
    // A new part or setting needs its key here as well as the code that reads it below.
    f.Allow({"name",     "anchorMin", "anchorMax", "anchor",   "stretch",    "pivot",
             "position", "size",      "scale",     "rotation", "active",     "image",
             "text",     "button",    "toggle",    "dropdown", "inputField", "animator",
             "audio",    "layout",    "scroll",    "clip",     "behaviours", "children"});

    auto made = std::make_unique<GameObject>(name);
    RectTransform& r = made->rect;
    // Later lines override earlier ones: first the defaults for stretch, then "anchor" for both
    // corners, then "anchorMin" and "anchorMax" singly. With "anchor" [0, 1] and "anchorMax" [1,
    // 1] the result is {0, 1} to {1, 1}. Without any of them the object is centered and 100 by
    // 100, or fills its parent when stretched.
    bool stretch = f.Flag("stretch", false);
    r.anchorMin = stretch ? Vec2{0, 0} : Vec2{0.5f, 0.5f};
    r.anchorMax = stretch ? Vec2{1, 1} : Vec2{0.5f, 0.5f};
    r.size = stretch ? Vec2{0, 0} : Vec2{100, 100};
    if (f.Has("anchor")) {
        r.anchorMin = r.anchorMax = f.Pair("anchor", r.anchorMin);
    }
    r.anchorMin = f.Pair("anchorMin", r.anchorMin);
    r.anchorMax = f.Pair("anchorMax", r.anchorMax);
    r.pivot = f.Pair("pivot", r.pivot);
    r.position = f.Pair("position", r.position);
    r.size = f.Pair("size", r.size);
    // One number scales both axes alike: 2 gives {2, 2}. Anything else present must be a pair.
    if (f.Has("scale") && f.Get("scale").is_number()) {
        float s = f.Number("scale", 1);
        r.scale = {s, s};
    } else {
        r.scale = f.Pair("scale", r.scale);
    }
    r.rotation = f.Number("rotation", 0);
    made->SetActive(f.Flag("active", true));

    // The Fields made here is a temporary that lasts until the end of the call it is passed to,
    // which is enough because the part readers do not keep it.
    auto part = [&](const char* key) { return Fields(f.Get(key), f.Where() + "." + key, file_); };
    if (f.Has("image")) {
        ReadImage(part("image"), made->AddImage());
    }
    if (f.Has("text")) {
        ReadText(part("text"), made->AddText());
    }
    if (f.Has("button")) {
        ReadButton(part("button"), made->AddButton());
    }
    if (f.Has("toggle")) {
        ReadToggle(part("toggle"), made->AddToggle());
    }
    if (f.Has("inputField")) {
        ReadInputField(part("inputField"), made->AddInputField());
    }
    if (f.Has("animator")) {
        ReadAnimator(part("animator"), made->AddAnimator(), file_);
    }
    if (f.Has("audio")) {
        ReadAudio(part("audio"), made->AddAudio());
    }
    if (f.Has("layout")) {
        ReadLayout(part("layout"), made->AddLayout());
    }
    if (f.Has("scroll")) {
        ReadScroll(part("scroll"), made->AddScroll());
    }
    made->SetClipsChildren(f.Flag("clip", false));
    if (f.Has("behaviours")) {
        const Json& list = f.Get("behaviours");
        if (!list.is_array()) {
            f.Fail("behaviours", "must be a list of behaviour names");
        }
        for (const auto& b : list) {
            if (!b.is_string()) {
                f.Fail("behaviours", "must be a list of behaviour names");
            }
            // Called for each entry, so a name listed twice gives two behaviours, attached in the
            // order of the list. An empty result means the name is not registered. The object has
            // no children yet at this point.
            auto behaviour = behaviours_.Make(b.get<std::string>());
            if (!behaviour) {
                f.Fail("behaviours",
                       "no behaviour is registered as '" + b.get<std::string>() + "'");
            }
            made->AttachBehaviour(std::move(behaviour));
        }
    }
    if (f.Has("children")) {
        const Json& list = f.Get("children");
        if (!list.is_array()) {
            f.Fail("children", "must be a list of objects");
        }
        for (const auto& c : list) {
            // The child's path grows from this object's, so a button in "Menu" is reported as
            // 'Menu/btnSingle', and children are added in the order of the file.
            made->AddChild(ReadAt(c, path, depth + 1));
        }
    }
    // The drop-down's caption is a child, so the list is read once the children are there.
    if (f.Has("dropdown")) {
        ReadDropdown(part("dropdown"), made->AddDropdown());
    }
    return made;
}

}  // namespace engine
