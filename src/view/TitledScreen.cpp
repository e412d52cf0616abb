/*
 * Asks the stored title function for its text at every fill, so nothing is cached between two
 * loads.
 */
#include "view/TitledScreen.h"

#include "engine/GameObject.h"
#include "text/Translate.h"

namespace truco {

void TitledScreen::Fill(int /*scene*/) {
    Find("textTitleScene").SetText(_title());
    Find("textBtnBack").SetText(Translate::Back());
}

std::vector<std::string_view> TitledScreen::ObjectNames(int /*scene*/) const {
    return {"textTitleScene", "textBtnBack"};
}

}  // namespace truco
