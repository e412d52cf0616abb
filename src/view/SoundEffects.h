#pragma once

namespace truco {

class Card;

// The short sounds the screens play: a click, the deal, a card sliding, the calls and the
// answers. The sound instance implements it and installs itself while it lives, so the screens
// play through it without knowing who makes the sound; with none installed they stay silent.
class SoundEffects {
  public:
    virtual ~SoundEffects() = default;

    // The installed sounds, or nullptr.
    static SoundEffects* Current();
    static void Use(SoundEffects* effects);
    // Uninstalls effects if they are the installed ones (a later instance may have replaced
    // them).
    static void Forget(const SoundEffects* effects);

    // True while the effects are silent, by the player's setting or the table's own button.
    virtual bool MuteSfx() const = 0;
    virtual void SetMuteSfx(bool status) = 0;

    virtual void Shuffle(bool status) = 0;
    virtual void SlideCard() = 0;
    virtual void SlideCard(const Card& card) = 0;
    virtual void Click() = 0;
    virtual void Ok() = 0;
    virtual void NotOk() = 0;
    virtual void Congratulations() = 0;
    virtual void LaughSkull() = 0;
    // who is the screen seat of the caller: seat 0 speaks with one voice, the others with another.
    virtual void Truco(int who) = 0;
    virtual void AnswerSix(int who) = 0;
    virtual void AnswerNine(int who) = 0;
    virtual void AnswerTwelve(int who) = 0;
};

}  // namespace truco
