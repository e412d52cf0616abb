#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class BehaviourRegistry;
class GameObject;

// Reads scene and template files (JSON). A scene file:
//
//   { "objects": [ <object>, ... ], "onBack": "<operation for the Esc key>" }
//
// A template file is one <object>. Every key of an object is optional except "name":
//
//   { "name": "btnSingle",
//     "anchorMin": [x, y], "anchorMax": [x, y], "pivot": [x, y],   fractions, y up
//     "anchor": [x, y],                                 sets anchorMin and anchorMax at once
//     "stretch": true,                                  anchors 0,0 to 1,1 (fills the parent)
//     "position": [x, y], "size": [w, h],               design units (canvas 1280x720)
//     "scale": s or [sx, sy], "rotation": degrees, "active": true,
//     "image":  { "sprite": "Icons/eye_on", "color": [r, g, b, a], "fill": 1,
//                 "fillMethod": "horizontal"|"vertical", "preserveAspect": false,
//                 "raycastTarget": true },
//     "text":   { "value": "PLAY", "size": 32, "color": [r, g, b, a], "bold": false,
//                 "align": "left"|"center"|"right", "valign": "top"|"middle"|"bottom",
//                 "wrap": true, "bestFit": false, "minSize": 10, "raycastTarget": false,
//                 "fitHeight": false },
//     "button": { "onClick": "BtnConfig", "argument": "self"|"<object name>",
//                 "interactable": true, "normalColor": [...], "disabledColor": [...] },
//     "toggle": { "isOn": false, "group": "music", "checkmark": "Checkmark",
//                 "onValueChanged": "ChangeStatusMusic", "interactable": true },
//     "dropdown": { "options": ["English", ...], "value": 0, "caption": "Label",
//                   "onValueChanged": "ChangeLanguage" },
//     "inputField": { "text": "", "placeholder": "Placeholder", "textObject": "Text",
//                     "characterLimit": 0, "password": false,
//                     "onValueChanged": "...", "onEndEdit": "..." },
//     "animator": { "default": "AnimationTable", "unscaledTime": false,
//                   "states": [ { "name": "P0_win", "duration": 1.0, "loop": false,
//                                 "next": "",
//                                 "tracks": [ { "target": "imgCardAux01",
//                                               "property": "position"|"scale"|"color"|
//                                                           "alpha"|"fill"|"rotation"|
//                                                           "sprite"|"active",
//                                               "keys": [ { "time": 0, "value": [x, y] },
//                                                         { "time": 1, "value": "Icons/x" } ]
//                                             } ],
//                                 "events": [ { "time": 1.0, "name": "RemoveCards",
//                                               "argument": "" } ] } ] },
//     "audio": { "clip": 6, "music": "menu", "loop": false, "mute": false, "volume": 1,
//                "playOnAwake": false },
//     "layout": { "direction": "horizontal"|"vertical"|"grid", "spacing": s or [x, y],
//                 "padding": [left, right, top, bottom], "align": ..., "valign": ...,
//                 "cellSize": [w, h], "columns": 0, "fitContent": false },
//     "scroll": { "content": "Content", "vertical": true, "wheelStep": 60 },
//     "clip": false,                     cut what is drawn below to this rectangle
//     "behaviours": ["UIView"],          names registered with Engine::Behaviours()
//     "children": [ <object>, ... ] }
//
// Wherever an object may stand (in "objects", in "children", as a template), a template may
// stand in for it:
//
//   { "include": "TableBoard", "name": "Board", "position": [0, -40] }
//
// reads resources/templates/TableBoard.json in its place, with the other keys given here taking
// the place of the template's own keys of those names ("children" replaces the template's
// children as a whole). Templates may include templates; one that includes itself, directly or
// through others, is an error. Template names are letters, digits, '_' and '-'.
//
// Unknown keys are errors, so a misspelt key does not silently do nothing. Every error names
// the file and, for a syntax error, the line and column, else the path of the object; an error
// inside an included template names that template's file and the places that included it.
// Files nest at most kMaxJsonDepth levels of JSON and kMaxObjectDepth levels of objects
// (counting the objects of included templates), so no file can exhaust the stack.
class SceneReader {
  public:
    static constexpr int kMaxJsonDepth = 100;
    static constexpr int kMaxObjectDepth = 32;

    // One template file, parsed: the label its errors name and its document.
    struct Template {
        std::string label;
        std::shared_ptr<const nlohmann::json> document;
    };
    // Finds a template by name; throws SceneError when it is missing or bad.
    using TemplateSource = std::function<Template(const std::string& name)>;

    SceneReader(const BehaviourRegistry& behaviours, std::string fileLabel,
                TemplateSource templates = {});

    // Reads and parses a file; every failure (missing, not a regular file, too large, bad
    // JSON, a number out of range, nesting too deep) is a SceneError naming the file.
    static nlohmann::json ParseFile(const std::filesystem::path& file);
    // The same for text already read; label names it in errors.
    static nlohmann::json ParseText(const std::string& text, const std::string& label);
    // Whether a template name is one a file may include (no folders, no dots).
    static bool IsTemplateName(const std::string& name);
    // A scene: a root object holding the scene's objects.
    std::unique_ptr<GameObject> ReadScene(const nlohmann::json& document, std::string* onBack);
    // A template: its one object.
    std::unique_ptr<GameObject> ReadObject(const nlohmann::json& object,
                                           const std::string& parentPath);

  private:
    std::unique_ptr<GameObject> ReadRoot(const nlohmann::json& document, std::string* onBack);
    std::unique_ptr<GameObject> ReadAt(const nlohmann::json& object, const std::string& parentPath,
                                       int depth);
    std::unique_ptr<GameObject> ReadIncluded(const nlohmann::json& object,
                                             const std::string& parentPath, int depth);

    const BehaviourRegistry& behaviours_;
    std::string file_;
    TemplateSource templates_;
    // The templates being read, outermost first, to refuse a template that includes itself.
    std::vector<std::string> including_;
    std::size_t objectsRead_ = 0;
};

}  // namespace engine
