/*
 * Connects the key-frame events of the table's animations to the view and the sounds. Start
 * registers the handlers by name with the engine and OnDestroy removes them again. The handlers
 * hold no state: they look up the current view or sound effects when the event fires and do
 * nothing if there is none.
 */
#include "view/AnimationEvents.h"

#include "engine/Engine.h"
#include "view/SoundEffects.h"
#include "view/UIView.h"

namespace truco {

namespace {

// Must list the same names as Start registers, since OnDestroy walks this table; a name missing
// here would stay registered after the object is gone.
constexpr const char* EVENT_NAMES[] = {"IndicateStartAnimation",
                                       "IndicateEndAnimation",
                                       "RemoveCards",
                                       "IndicateEndOfDistribution",
                                       "GiveCards",
                                       "PanelLeaderboardIsEmpty"};

}  // namespace

void AnimationEvents::Start() {
    engine::ActionRegistry& events = GetEngine().AnimationEvents();
    // The first name stands for the whole set. An object that returns here keeps _registered
    // false, so its destruction leaves the other object's handlers in place.
    if (events.Has("IndicateStartAnimation")) {
        return;  // another object of the scene registered them
    }
    using Object = engine::GameObject;
    events.Register("IndicateStartAnimation", [](Object&, Object*) { IndicateStartAnimation(); });
    events.Register("IndicateEndAnimation", [](Object&, Object*) { IndicateEndAnimation(); });
    events.Register("RemoveCards", [](Object&, Object*) { RemoveCards(); });
    events.Register("IndicateEndOfDistribution",
                    [](Object&, Object*) { IndicateEndOfDistribution(); });
    events.Register("GiveCards", [](Object&, Object*) { GiveCards(); });
    events.Register("PanelLeaderboardIsEmpty", [](Object&, Object*) {
        if (UIView* view = UIView::Instance()) {
            view->PanelLeaderboardIsEmpty();
        }
    });
    _registered = true;
}

void AnimationEvents::OnDestroy() {
    if (!_registered) {
        return;
    }
    for (const char* name : EVENT_NAMES) {
        GetEngine().AnimationEvents().Unregister(name);
    }
    _registered = false;
}

void AnimationEvents::IndicateStartAnimation() {
    if (UIView* view = UIView::Instance()) {
        view->AnimationHappen = true;
    }
}

void AnimationEvents::IndicateEndAnimation() {
    if (UIView* view = UIView::Instance()) {
        view->AnimationHappen = false;
    }
}

void AnimationEvents::RemoveCards() {
    if (UIView* view = UIView::Instance()) {
        view->HideGetCardsWinnerRound();
        view->RemoveAllCardsOnTable();
        // Also ends the running animation, so one that finishes with this event needs no separate
        // end event.
        view->AnimationHappen = false;
    }
}

void AnimationEvents::IndicateEndOfDistribution() {
    if (UIView* view = UIView::Instance()) {
        view->EndOfDistribution = true;
    }
}

void AnimationEvents::GiveCards() {
    if (SoundEffects* effects = SoundEffects::Current()) {
        effects->SlideCard();
    }
}

}  // namespace truco
