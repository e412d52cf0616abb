#pragma once

#include "engine/Behaviour.h"
#include "view/SoundEffects.h"

namespace engine {
class AudioSource;
}

namespace truco {

class Card;

// The sound single instance: every short sound of the game goes through its one effects source,
// so a new effect cuts off the one that was playing. Each operation respects the player's
// effects setting and the temporary mute of the paused table. While it lives it is the
// screens' SoundEffects.
class SfxController : public engine::Behaviour, public SoundEffects {
  public:
    // Clip indices of the effects list.
    static constexpr int CLIP_SHUFFLE = 0;
    static constexpr int CLIP_SLIDE_CARD = 1;
    static constexpr int CLIP_OK = 4;
    static constexpr int CLIP_NOT_OK = 5;
    static constexpr int CLIP_CLICK = 6;
    static constexpr int CLIP_EARN_GOLD_COINS_AD = 7;
    static constexpr int CLIP_LOSE_GAME = 8;
    static constexpr int CLIP_WIN_GAME = 9;
    static constexpr int CLIP_TRUCO_SEAT0 = 10;
    static constexpr int CLIP_SIX_OTHERS = 11;
    static constexpr int CLIP_NINE_OTHERS = 12;
    static constexpr int CLIP_TWELVE_OTHERS = 13;
    static constexpr int CLIP_TRUCO_OTHERS = 14;
    static constexpr int CLIP_SIX_SEAT0 = 15;
    static constexpr int CLIP_NINE_SEAT0 = 16;
    static constexpr int CLIP_TWELVE_SEAT0 = 17;
    static constexpr int CLIP_CONGRATULATIONS = 18;
    static constexpr int CLIP_LAUGH_SKULL = 19;
    // The effects list must hold at least this many clips.
    static constexpr int CLIP_COUNT = 20;

    static SfxController* instance;

    ~SfxController() override;

    void Start() override;
    void OnDestroy() override;

    // The effects source: the audio source of the object that carries the instance.
    engine::AudioSource* Sfx = nullptr;

    // True when the effects setting is off; otherwise the source's own mute flag.
    bool MuteSfx() const override;
    // The temporary mute of the source; with the effects setting off it stays muted.
    void SetMuteSfx(bool status) override;

    void Shuffle(bool status) override;
    void SlideCard() override;
    void SlideCard(const Card& card) override;
    void Ok() override;
    void NotOk() override;
    void Click() override;
    void EarnGoldCoinsAd();
    void LoseGame();
    void WinGame();
    void Truco(int who) override;
    void AnswerSix(int who) override;
    void AnswerNine(int who) override;
    void AnswerTwelve(int who) override;
    void Congratulations() override;
    void LaughSkull() override;

  private:
    static bool EffectsSettingOn();
    void PlayClip(int index);

    bool _isInstance = false;
};

}  // namespace truco
