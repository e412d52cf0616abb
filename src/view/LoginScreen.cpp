/*
 * Fill puts the loading panel up at full scale and empties the status line; UpdateStatusUser later
 * ends that wait, either by loading the lobby scene or by scaling the panel to zero.
 */
#include "view/LoginScreen.h"

#include "engine/GameObject.h"
#include "text/Translate.h"
#include "view/ScreenOperations.h"
#include "view/UIView.h"

namespace truco {

bool LoginScreen::Shows(int scene) const {
    return scene == UIView::SCENE_LOGIN;
}

void LoginScreen::Fill(int /*scene*/) {
    Find("textTitleScene").SetText(UIView::TITLE_MULTIPLAYER);
    Find("textBtnBack").SetText(Translate::Back());
    Find("textStatusUser").SetText("");
    Find("PanelLoading").SetScale(1);
}

void LoginScreen::RegisterOperations(ScreenOperations& operations) {
    operations.Add("BtnGoScenePrepareMultiplayer", *this,
                   &LoginScreen::BtnGoScenePrepareMultiplayer);
}

std::vector<std::string_view> LoginScreen::ObjectNames(int /*scene*/) const {
    return {"textTitleScene", "textBtnBack", "PanelLoading", "textStatusUser"};
}

// On success the panel stays up while the lobby loads. On failure the player remains here with the
// message, and the hidden panel returns only when Fill runs again.
void LoginScreen::UpdateStatusUser(const std::string& message, bool status) {
    Find("textStatusUser").SetText(message);
    if (status) {
        BtnGoScenePrepareMultiplayer();
    } else {
        Find("PanelLoading").SetScale(0);
    }
}

void LoginScreen::BtnGoScenePrepareMultiplayer() {
    View().LoadScene(UIView::SCENE_LOBBY);
}

}  // namespace truco
