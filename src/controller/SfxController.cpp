/*
 * Plays the game's short sounds by choosing a clip index on one audio source and starting it.
 * Start claims the single instance, registers it as the screens' SoundEffects and creates the
 * source; until then every play request is dropped. The named operations lead to PlayClip, which
 * asks MuteSfx first, so the setting and the temporary mute are checked in one place.
 */
#include "controller/SfxController.h"

#include <string>

#include "engine/AudioSource.h"
#include "engine/DebugLog.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "view/UIView.h"

namespace truco {

SfxController* SfxController::instance = nullptr;

SfxController::~SfxController() {
    // A duplicate that Start turned away is not the instance, so its end must not clear the
    // pointer to the real one. OnDestroy does the same work, and whichever runs second finds
    // instance already cleared.
    if (instance == this) {
        instance = nullptr;
    }
    SoundEffects::Forget(this);
}

void SfxController::Start() {
    // A refused duplicate leaves with Sfx still null, which MuteSfx reports as muted, so it stays
    // silent.
    if (!GetEngine().ClaimSingleInstance("SfxController", Object())) {
        return;
    }
    _isInstance = true;
    instance = this;
    SoundEffects::Use(this);
    Sfx = &Object().AddAudio();
    int clips = GetEngine().Clips().ClipCount();
    // A short list is only logged and the game goes on; with 12 clips the message says 12 are held
    // and 20 are needed.
    if (clips < CLIP_COUNT) {
        engine::DebugLog::Write("SfxController: the effects list holds " + std::to_string(clips) +
                                " clips, " + std::to_string(CLIP_COUNT) + " are needed.");
    }
}

void SfxController::OnDestroy() {
    if (instance == this) {
        instance = nullptr;
    }
    SoundEffects::Forget(this);
}

// Before the presentation instance exists nothing has turned the effects off.
bool SfxController::EffectsSettingOn() {
    const UIView* view = UIView::Instance();
    return view == nullptr || view->StatusSFX() == 1;
}

bool SfxController::MuteSfx() const {
    if (!EffectsSettingOn()) {
        return true;
    }
    return Sfx == nullptr || Sfx->Mute();
}

void SfxController::SetMuteSfx(bool status) {
    if (Sfx != nullptr) {
        Sfx->SetMute(EffectsSettingOn() ? status : true);
    }
}

void SfxController::PlayClip(int index) {
    // This check also covers a null Sfx, so the lines below can use it directly.
    if (MuteSfx()) {
        return;
    }
    Sfx->clip = index;
    Sfx->Play();
}

void SfxController::Shuffle(bool status) {
    if (MuteSfx()) {
        return;
    }
    if (status) {
        // The shuffle repeats until Shuffle(false) turns the loop off and stops the source.
        Sfx->SetLoop(true);
        PlayClip(CLIP_SHUFFLE);
    } else {
        Sfx->SetLoop(false);
        Sfx->Stop();
    }
}

void SfxController::SlideCard() {
    PlayClip(CLIP_SLIDE_CARD);
}
void SfxController::SlideCard(const Card& /*card*/) {
    PlayClip(CLIP_SLIDE_CARD);
}
void SfxController::Ok() {
    PlayClip(CLIP_OK);
}
void SfxController::NotOk() {
    PlayClip(CLIP_NOT_OK);
}
void SfxController::Click() {
    PlayClip(CLIP_CLICK);
}
void SfxController::EarnGoldCoinsAd() {
    PlayClip(CLIP_EARN_GOLD_COINS_AD);
}
void SfxController::LoseGame() {
    PlayClip(CLIP_LOSE_GAME);
}
void SfxController::WinGame() {
    PlayClip(CLIP_WIN_GAME);
}
void SfxController::Truco(int who) {
    // Seat 0 has its own recording, clip 10, and the other seats share clip 14. The raises below
    // choose the same way.
    PlayClip(who == 0 ? CLIP_TRUCO_SEAT0 : CLIP_TRUCO_OTHERS);
}
void SfxController::AnswerSix(int who) {
    PlayClip(who == 0 ? CLIP_SIX_SEAT0 : CLIP_SIX_OTHERS);
}
void SfxController::AnswerNine(int who) {
    PlayClip(who == 0 ? CLIP_NINE_SEAT0 : CLIP_NINE_OTHERS);
}
void SfxController::AnswerTwelve(int who) {
    PlayClip(who == 0 ? CLIP_TWELVE_SEAT0 : CLIP_TWELVE_OTHERS);
}
void SfxController::Congratulations() {
    PlayClip(CLIP_CONGRATULATIONS);
}
void SfxController::LaughSkull() {
    PlayClip(CLIP_LAUGH_SKULL);
}

}  // namespace truco
