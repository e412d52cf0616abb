// The table's seats, the person's hand and controls, the speech balloons and leaving a match.
#include <string>

#include "art/SpritePath.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "model/Card.h"
#include "model/GameException.h"
#include "model/Human.h"
#include "model/Random.h"
#include "model/Speech.h"
#include "model/Stake.h"
#include "model/Truco.h"
#include "profile/Character.h"
#include "profile/CustomDeck.h"
#include "profile/DataUser.h"
#include "profile/User.h"
#include "text/Translate.h"
#include "view/Adverts.h"
#include "view/OnlineTableScreen.h"
#include "view/SoundEffects.h"
#include "view/TableColors.h"
#include "view/TableDriver.h"
#include "view/UIView.h"

namespace truco {

namespace {

// The result can be null when no sound effects are current, so the code below tests it before
// playing a sound or touching the mute setting.
SoundEffects* Sfx() {
    return SoundEffects::Current();
}

// Distance between the centres of neighbouring cards, used for both the person's hand and the
// partner's cards. Three cards stand at -104, 0 and 104.
constexpr float HAND_CARD_SPACING = 104;
// A press of the rules' arrows moves them as far as this many notches of the wheel.
constexpr float RULES_SCROLL_NOTCHES = 3;

// The words of a call on its button and in its balloon.
std::string CallText(Stake::Call call) {
    // A call without a case of its own, None included, reads as TRUCO. Callers that need other
    // words for None test for it first, as EnableBtnTruco and UpdateTxtBallon do.
    switch (call) {
        case Stake::Call::Six:
            return Translate::Six();
        case Stake::Call::Nine:
            return Translate::Nine();
        case Stake::Call::Twelve:
            return Translate::Twelve();
        default:
            return "TRUCO";
    }
}

}  // namespace

// Cards placed under a panel stand in a row centred on it.
engine::Vec2 TableScreen::RowPosition(std::size_t index, std::size_t count, float spacing) {
    // The middle is a fractional index, so an even row has no card at zero: two cards at spacing
    // 104 give a middle of 0.5 and positions -52 and 52. Converting to float before the
    // subtraction keeps the unsigned count from wrapping and the division from dropping the half.
    const float middle = (static_cast<float>(count) - 1) / 2;
    return {(static_cast<float>(index) - middle) * spacing, 0};
}

namespace {

// Finds the first item of the wanted type that is marked Selected, in the order of the user's
// list. The pointer leads into the given user, so that object must outlive its use; null means
// that nothing of this type is selected.
template <class Item>
const Item* FirstSelected(const User& user) {
    for (const auto& item : user.Items()) {
        if (const auto* typed = dynamic_cast<const Item*>(item.get());
            typed != nullptr && typed->Status == StatusItem::Selected) {
            return typed;
        }
    }
    return nullptr;
}

}  // namespace

// The path depends on _currentDeck, which UpdateCurrentDeck fills from the profile. Run that
// before drawing cards, or the picture is looked up under the deck held earlier.
std::string TableScreen::CardFaceSprite(Suit suit, int valueOfOrder) const {
    return art::SpritePath::InDeck(_currentDeck.Name, art::SpritePath::Face(suit, valueOfOrder));
}

std::string TableScreen::CardFaceSprite(const Card& card) const {
    return CardFaceSprite(card.Suit(), card.ValueOfOrder());
}

// The deck's colour serves as the picture name of its back, next to the faces in the same deck.
std::string TableScreen::CardBackSprite() const {
    return art::SpritePath::InDeck(_currentDeck.Name, _currentDeck.Color);
}

// Works from the turned card, so call it once there is one; unlike ShowHandPlayer, it doesn't ask
// HasTurnCard first.
int TableScreen::TrumpOrder(const Truco& game) {
    return Card::TrumpValue(game.TurnCard(), game.TypeDeckClean());
}

// Turns a position in the match into a seat on this screen, where seat 0 is the local person.
// Online the two can differ between players; in the other modes the position already is the seat.
// Widget names and the Players list go by seat, so convert match positions before using them
// there.
int TableScreen::SeatOf(const Truco& game, int position) const {
    return game.Mode == GameMode::Multiplayer ? game.WhoPlaysLocal(position) : position;
}

// An empty sprite with a clear colour empties an image. The card preview relies on this, since the
// hide and confirm buttons take an empty sprite to mean that no card is chosen.
void TableScreen::SetImage(std::string_view name, std::string sprite, engine::Color color) {
    engine::ImagePart& image = Find(name).AddImage();
    image.sprite = std::move(sprite);
    image.color = color;
}

// The press state and the tint of the plate change together so that they can't disagree. The press
// state is also read back as data: EnableBtnTruco looks at btnAgree to learn whether the person is
// answering.
void TableScreen::SetButton(std::string_view button, std::string_view background, bool enabled) {
    Find(button).AddButton().interactable = enabled;
    Find(background).AddImage().color = enabled ? BUTTON_ENABLED : BUTTON_DISABLED;
}

// Gives the driver attached to the object that a button handler received. Outside the two game
// scenes the answer is null even if the object carries a driver, and the handlers then do nothing.
TableDriver* TableScreen::DriverOf(engine::GameObject* obj) const {
    if (obj == nullptr || (View().CurrentScene != UIView::SCENE_GAME_SINGLE &&
                           View().CurrentScene != UIView::SCENE_GAME_MULT)) {
        return nullptr;
    }
    for (const auto& behaviour : obj->Behaviours()) {
        if (auto* driver = dynamic_cast<TableDriver*>(behaviour.get())) {
            return driver;
        }
    }
    return nullptr;
}

Truco* TableScreen::GameOf(engine::GameObject* obj) const {
    TableDriver* driver = DriverOf(obj);
    return driver != nullptr ? driver->CurrentGame() : nullptr;
}

// The order matters for the avatar: UpdateCharactesImgLog copies the pictures now at the seats, so
// the person's avatar must be set before it. A profile without a selected avatar or deck throws on
// the way and leaves the later steps undone.
void TableScreen::UpdateSingleTable() {
    UpdateAvatarUser();
    UpdateCurrentDeck();
    UpdateCoinsGems(DataUser::Load());
    UpdateCharactesImgLog();
    DisableAllBtnPlayer();
    ClearImageCardSelected();
}

// ----- Seats and avatars ------------------------------------------------------------------------

void TableScreen::ShowNamesPlayers(const Truco& game) {
    // Bounded by both the seats on the table and the players present. With two players, the labels
    // of seats 2 and 3 keep their former text.
    for (int n = 0; n < Truco::PLAYERS && n < static_cast<int>(game.Players.size()); ++n) {
        const std::string& name = game.Players[static_cast<std::size_t>(n)]->Name;
        Find("textP" + std::to_string(n)).SetText(name);
        Find("textLogP" + std::to_string(n)).SetText(name);
    }
}

void TableScreen::UpdateAvatarBots() {
    std::vector<int> bots;
    // Draws again on a repeat, so the three bots differ. The range must offer at least three
    // different numbers, or this loop would not end.
    while (bots.size() < 3) {
        const int drawn = Random::Range(1, UIView::NUMBEROFBOTS);
        if (std::find(bots.begin(), bots.end(), drawn) == bots.end()) {
            bots.push_back(drawn);
        }
    }
    for (int n = 1; n <= 3; ++n) {
        // The list starts at zero but the bots' seats start at one: the first number drawn goes to
        // seat 1, the third to seat 3.
        const int bot = bots[static_cast<std::size_t>(n - 1)];
        SetImage("imgCharacterP" + std::to_string(n), art::SpritePath::Avatar(Truco::BotName(bot)),
                 engine::Color::White());
    }
    // Stored after the loop above, because moving the list leaves the local one unfit for reading.
    // The stored order is that of seats 1 to 3.
    _bots = std::move(bots);
    UpdateCharactesImgLog();
}

void TableScreen::UpdateCharactesImgLog() {
    for (int n = 0; n < Truco::PLAYERS; ++n) {
        // The log takes its picture from the seat's own image, so run this after any change of
        // avatar or the log keeps showing the former one.
        Find("imgLogP" + std::to_string(n))
            .SetSprite(Find("imgCharacterP" + std::to_string(n)).AddImage().sprite);
    }
}

void TableScreen::UpdateAvatarUser() {
    // The loaded user is kept in a local for the whole method, since the avatar found in it is a
    // pointer into its items.
    const User user = DataUser::Load();
    const Character* avatar = FirstSelected<Character>(user);
    if (avatar == nullptr) {
        throw GameException(Translate::MsgEx10());
    }
    std::string_view target;
    // The same avatar goes to seat 0 on a table and to a single image on the profile screens. A
    // scene with neither is refused with an exception before any widget is touched.
    switch (View().CurrentScene) {
        case UIView::SCENE_GAME_SINGLE:
        case UIView::SCENE_GAME_MULT:
            target = "imgCharacterP0";
            break;
        case UIView::SCENE_STATISTICS:
        case UIView::SCENE_ACHIEVEMENTS:
        case UIView::SCENE_LEADERBOARDS:
            target = "imgAvatar";
            break;
        default:
            throw GameException(Translate::MsgEx09());
    }
    Find(target).SetSprite(art::SpritePath::Avatar(avatar->Name));
}

void TableScreen::UpdateCurrentDeck() {
    const User user = DataUser::Load();
    const CustomDeck* deck = FirstSelected<CustomDeck>(user);
    if (deck == nullptr) {
        throw GameException(Translate::MsgEx08());
    }
    // Copies the three values instead of keeping the pointer, because the loaded user and its
    // items are gone when this method returns.
    _currentDeck = CustomDeck(deck->Id, deck->Name, deck->Color);
}

void TableScreen::UpdateCoinsGems(const User& user) {
    Find("textGem").SetText("x " + std::to_string(user.Gems()));
    Find("textBlueCoin").SetText("x " + std::to_string(user.CoinsBlue()));
    Find("textGoldCoin").SetText("x " + std::to_string(user.CoinsGold()));
}

// ----- The hand
// -----------------------------------------------------------------------------------

void TableScreen::ShowHandPlayer(const Truco& game) {
    engine::GameObject& panel = Find("PanelHand");
    // The hand is rebuilt from nothing on each call, so cards already played disappear and none is
    // shown twice. With no players the panel simply stays empty.
    GetEngine().DestroyChildren(panel);
    if (game.Players.empty()) {
        return;
    }
    const auto hand = game.Players.front()->Hand();
    for (std::size_t i = 0; i < hand.size(); ++i) {
        const Card& card = hand[i];
        engine::GameObject& copy = GetEngine().Instantiate("CardHand", panel);
        // The name is more than a label: ClickCard reads the suit and the value back out of it. A
        // change to the text form of a card must be matched there.
        copy.SetName(card.ToString());
        copy.SetSprite(CardFaceSprite(card));
        copy.SetPosition(RowPosition(i, hand.size(), HAND_CARD_SPACING));
        // HasTurnCard comes first so that the trump test runs only with a turned card to compare
        // against. The mark is a child of the card's copy and goes away with it when the panel is
        // cleared.
        if (game.HasTurnCard() && card.HasTrumpValue(game.TurnCard(), game.TypeDeckClean())) {
            GetEngine().Instantiate("CardTrumpMark", copy);
        }
    }
}

// Chooses a card for the preview, or drops the choice when the chosen card is clicked again.
// Nothing is played yet: BtnConfirmCardSelected turns the preview into the card to play.
void TableScreen::ClickCard(engine::GameObject* obj) {
    // Hiding is reset ahead of the checks below, so even a click that is then ignored ends it. A
    // newly chosen card therefore starts face up.
    View().IsHideCard = false;
    View().CardHidden.clear();
    Find("imgBtnHideOrShowCard").SetSprite("Icons/eye_off");
    if (!View().EnableHumanPlayed || View().AnimationHappen || obj == nullptr) {
        return;
    }
    engine::ButtonPart& button = obj->AddButton();
    // The button's colour is the record of the choice, and a second click on a card in this colour
    // undoes it.
    if (button.normalColor == CARD_CHOSEN) {
        ClearImageCardSelected();
        button.normalColor = engine::Color::White();
        return;
    }
    const std::string& name = obj->Name();
    // The name is one suit letter followed by the value. Two characters leave one for the value
    // and three leave two, as in a letter followed by 10; any other length gives an empty value.
    const std::string value =
        name.size() == 2 ? name.substr(1, 1) : (name.size() == 3 ? name.substr(1, 2) : "");
    const Suit suit = Card::StringToSuit(name.substr(0, 1));
    const int order = Card::StringToValueCard(value);
    SetImage("imgCardSelected", CardFaceSprite(suit, order), engine::Color::White());
    Find("btnConfirmPlayed").AddButton().interactable = true;
    // The person's avatar is made transparent while a card is previewed. Clearing or confirming
    // the preview brings it back to white.
    Find("imgCharacterP0").AddImage().color = engine::Color::Clear();
    button.normalColor = CARD_CHOSEN;
}

void TableScreen::BtnHideShowCard(engine::GameObject* obj) {
    const Truco* game = GameOf(obj);
    // A card can be hidden from the second trick of a hand on; in the first the button does
    // nothing.
    if (game == nullptr || game->CurrentRound <= 1) {
        return;
    }
    engine::ImagePart& preview = Find("imgCardSelected").AddImage();
    // While the card is hidden, the preview holds the back, so the face is known only from
    // CardHidden. Turning it up rebuilds the path from that name and the current deck, and only
    // then clears it.
    if (View().IsHideCard) {
        View().IsHideCard = false;
        preview.sprite = art::SpritePath::InDeck(_currentDeck.Name, View().CardHidden);
        Find("imgBtnHideOrShowCard").SetSprite("Icons/eye_off");
        View().CardHidden.clear();
    } else if (!preview.sprite.empty()) {
        View().IsHideCard = true;
        View().CardHidden = art::SpritePath::PictureName(preview.sprite);
        preview.sprite = CardBackSprite();
        Find("imgBtnHideOrShowCard").SetSprite("Icons/eye_on");
    }
}

void TableScreen::BtnConfirmCardSelected() {
    // This is a reference to the live sprite, not a copy. The face has to be worked out before
    // SetImage empties the preview below.
    const std::string& shown = Find("imgCardSelected").AddImage().sprite;
    if (!View().EnableHumanPlayed || View().AnimationHappen || shown.empty()) {
        return;
    }
    // A hidden card shows its back in the preview, so its face is taken from CardHidden instead.
    // If the name doesn't parse as a face, nothing is played and the preview stays.
    const auto face = art::SpritePath::ParseFace(
        View().CardHidden.empty() ? art::SpritePath::PictureName(shown) : View().CardHidden);
    if (!face) {
        return;
    }
    // Leaves the choice in the view as suit letter and value. The hidden flag is not reset here,
    // unlike CardHidden; the next ClickCard does that.
    View().CardSelected =
        std::string(Card::SuitLetter(face->suit)) + Card::ValueCardToString(face->valueOfOrder);
    Find("btnConfirmPlayed").AddButton().interactable = false;
    SetImage("imgCardSelected", "", engine::Color::Clear());
    Find("imgCharacterP0").AddImage().color = engine::Color::White();
    Find("imgBtnHideOrShowCard").SetSprite("Icons/eye_off");
    View().CardHidden.clear();
}

// Unlike a confirmation, this also wipes CardSelected, so a choice already confirmed is withdrawn
// too. Don't call it between confirming a card and the moment the choice is read.
void TableScreen::ClearImageCardSelected() {
    SetImage("imgCardSelected", "", engine::Color::Clear());
    Find("btnConfirmPlayed").AddButton().interactable = false;
    Find("imgCharacterP0").AddImage().color = engine::Color::White();
    View().CardSelected.clear();
}

// ----- Calls and answers
// ----------------------------------------------------------------------------

void TableScreen::DisableBtnTruco() {
    SetButton("btnTruco", "imgBackTruco", false);
    Find("textBtnTruco").SetText("TRUCO");
}

void TableScreen::DisableBtnsAnswer() {
    SetButton("btnAgree", "imgBackAgree", false);
    SetButton("btnDisagree", "imgBackDisagree", false);
}

void TableScreen::EnableBtnsAnswer() {
    SetButton("btnAgree", "imgBackAgree", true);
    SetButton("btnDisagree", "imgBackDisagree", true);
}

void TableScreen::DisableAllBtnPlayer() {
    DisableBtnsAnswer();
    DisableBtnTruco();
}

// When answering, EnableBtnsAnswer must run first, because btnAgree's state decides which call is
// offered. A hand already raised above DEALT takes the raise path even if no answer is due, and
// None turns the button off.
void TableScreen::EnableBtnTruco(const Truco& game) {
    // Answering, the button raises the call; in turn, it calls truco on a hand as dealt.
    const bool answering = Find("btnAgree").AddButton().interactable;
    const Stake::Call call = answering || game.ValueMatch != Stake::DEALT
                                 ? Stake::RaiseFrom(game.ValueMatch)
                                 : Stake::CallFrom(game.ValueMatch);
    if (call == Stake::Call::None) {
        DisableBtnTruco();
        return;
    }
    SetButton("btnTruco", "imgBackTruco", true);
    Find("textBtnTruco").SetText(CallText(call));
}

void TableScreen::BtnTruco(engine::GameObject* obj) {
    Truco* game = GameOf(obj);
    if (game == nullptr) {
        return;
    }
    // The buttons go off before the status is looked at, so one press can't be followed by a
    // second. The preview is dropped as well, and in a status other than Answering or Playing no
    // request is recorded.
    DisableBtnTruco();
    DisableBtnsAnswer();
    ClearImageCardSelected();
    if (game->Status == Status::Answering) {
        game->LocalHuman().AnswerTruco = Human::ANSWER_RAISE;
    } else if (game->Status == Status::Playing) {
        game->LocalHuman().RequesTruco = true;
    }
}

void TableScreen::BtnAnswerYes(engine::GameObject* obj) {
    Truco* game = GameOf(obj);
    if (game == nullptr) {
        return;
    }
    DisableBtnsAnswer();
    DisableBtnTruco();
    // The handler only records the answer on the local player; it doesn't change the hand's value
    // itself.
    game->LocalHuman().AnswerTruco = Human::ANSWER_ACCEPT;
}

void TableScreen::BtnAnswerNo(engine::GameObject* obj) {
    Truco* game = GameOf(obj);
    if (game == nullptr) {
        return;
    }
    DisableBtnsAnswer();
    DisableBtnTruco();
    game->LocalHuman().AnswerTruco = Human::ANSWER_RUN;
}

// ----- Hand of eleven
// -------------------------------------------------------------------------------

void TableScreen::ShowPanelPartnerCards(const Truco& game) {
    engine::GameObject& area = Find("PanelPartnerCards");
    GetEngine().DestroyChildren(area);
    // The partner is the player at index 2. With fewer players no cards are laid out, though the
    // panel and its two buttons still appear.
    if (game.Players.size() > 2) {
        const auto hand = game.Players[2]->Hand();
        for (std::size_t i = 0; i < hand.size(); ++i) {
            const Card& card = hand[i];
            engine::GameObject& copy = GetEngine().Instantiate("CardPartner", area);
            copy.SetPosition(RowPosition(i, hand.size(), HAND_CARD_SPACING));
            // These copies are named after their face picture, not with the card text that
            // ShowHandPlayer uses and ClickCard reads.
            copy.SetName(art::SpritePath::Face(card.Suit(), card.ValueOfOrder()));
            copy.SetSprite(CardFaceSprite(card));
            copy.SetScale(engine::Vec2{0.8f, 0.8f});
        }
    }
    Find("btnPlayHandEleven").AddButton().interactable = true;
    Find("btnRunHandEleven").AddButton().interactable = true;
    // Scale 1 shows the panel and scale 0 hides it, as with the other panels here. It is shown
    // last, once the cards and buttons are ready.
    Find("PartnerCards").SetScale(1);
}

void TableScreen::HidePanelPartnerCards() {
    Find("PartnerCards").SetScale(0);
    Find("btnPlayHandEleven").AddButton().interactable = false;
    Find("btnRunHandEleven").AddButton().interactable = false;
    GetEngine().DestroyChildren(Find("PanelPartnerCards"));
}

void TableScreen::BtnPlayHandEleven(engine::GameObject* obj) {
    TableDriver* driver = DriverOf(obj);
    Truco* game = driver != nullptr ? driver->CurrentGame() : nullptr;
    if (game == nullptr) {
        return;
    }
    game->Players.front()->AnswerHandEleven = Player::HAND_ELEVEN_PLAY;
    // The value of 0 is only a filler: the balloon's text depends on the value for a raise alone.
    // The second 0 is the person's seat.
    ShowBallonPlayer(0, 0, Speech::PLAY_HAND_ELEVEN);
    driver->WaitRequestOrAnswer(3);
    HidePanelPartnerCards();
}

void TableScreen::BtnRunHandEleven(engine::GameObject* obj) {
    TableDriver* driver = DriverOf(obj);
    Truco* game = driver != nullptr ? driver->CurrentGame() : nullptr;
    if (game == nullptr) {
        return;
    }
    game->Players.front()->AnswerHandEleven = Player::HAND_ELEVEN_RUN;
    ShowBallonPlayer(0, 0, Speech::RUN_HAND_ELEVEN);
    driver->WaitRequestOrAnswer(3);
    HidePanelPartnerCards();
}

// ----- Speech balloons --------------------------------------------------------------------------

bool TableScreen::HasBallon(int seat) const {
    return GetEngine().Find("Ballon" + std::to_string(seat)) != nullptr;
}

void TableScreen::ShowBallonPlayer(int valueMatch, int whoPlay, int numMsg) {
    const std::string seat = std::to_string(whoPlay);
    // A second balloon for the same seat replaces the first, so that names stay unique.
    if (engine::GameObject* old = GetEngine().Find("Ballon" + seat)) {
        GetEngine().Destroy(*old);
    }
    engine::GameObject& ballon = GetEngine().Instantiate("Ballon", Find("PosBallonP" + seat));
    ballon.SetName("Ballon" + seat);
    // The template's parts have the same names in each copy. They are found as children of this
    // balloon and then given the seat's number, which UpdateTxtBallon needs to find them.
    engine::GameObject* image = ballon.FindChild("imgSpeechBallon");
    engine::GameObject* text = ballon.FindChild("txtSpeechBallon");
    if (image == nullptr || text == nullptr) {
        throw GameException("The balloon template lacks its image or its text.");
    }
    image->SetName("imgSpeechBallon" + seat);
    text->SetName("txtSpeechBallon" + seat);
    if (whoPlay == 2) {
        // The partner sits at the top: its balloon points down.
        image->SetScale(engine::Vec2{-1, -1});
        text->SetPosition(engine::Vec2{0, -10});
    }
    UpdateTxtBallon(valueMatch, whoPlay, numMsg);
}

void TableScreen::UpdateTxtBallon(int valueMatch, int who, int numMsg) {
    const std::string seat = std::to_string(who);
    engine::GameObject& text = Find("txtSpeechBallon" + seat);
    engine::GameObject& image = Find("imgSpeechBallon" + seat);
    engine::TextPart& label = text.AddText();
    engine::ImagePart& back = image.AddImage();
    switch (numMsg) {
        case Speech::RUN:
        case Speech::RUN_HAND_ELEVEN:
            label.value = Translate::DisagreeChallenge();
            back.color = engine::Color::Red();
            label.color = engine::Color::White();
            break;
        case Speech::ACCEPT:
        case Speech::PLAY_HAND_ELEVEN:
            label.value = Translate::AgreeChallenge();
            back.color = engine::Color::Green();
            label.color = engine::Color::Black();
            break;
        case Speech::RAISE: {
            back.color = BALLON_RAISE;
            label.color = engine::Color::Black();
            const Stake::Call raise = Stake::RaiseFrom(valueMatch);
            // RaiseFrom takes the value before the raise. If nothing higher can be called, the
            // balloon reads RETRUCO!!! and no sound is played.
            label.value = raise == Stake::Call::None ? "RETRUCO" : CallText(raise);
            label.value += "!!!";
            if (Sfx()) {
                switch (raise) {
                    case Stake::Call::Six:
                        Sfx()->AnswerSix(who);
                        break;
                    case Stake::Call::Nine:
                        Sfx()->AnswerNine(who);
                        break;
                    case Stake::Call::Twelve:
                        Sfx()->AnswerTwelve(who);
                        break;
                    default:
                        break;
                }
            }
            break;
        }
        case Speech::CALL:
            label.value = "TRUCO!!!";
            back.color = engine::Color::White();
            label.color = engine::Color::Black();
            if (Sfx())
                Sfx()->Truco(who);
            break;
        default:
            // An unknown message leaves an empty balloon, with its colours as they were.
            label.value.clear();
            break;
    }
}

void TableScreen::HideBallon() {
    for (int seat = 0; seat < Truco::PLAYERS; ++seat) {
        if (engine::GameObject* ballon = GetEngine().Find("Ballon" + std::to_string(seat))) {
            GetEngine().Destroy(*ballon);
        }
    }
}

// ----- Sound button, leaving, rules
// ---------------------------------------------------------------

void TableScreen::BtnSfxMult() {
    SoundEffects* sfx = Sfx();
    if (sfx == nullptr) {
        return;
    }
    // Holds the state before the press, so the icon is chosen the other way round: sound that was
    // muted is now on and gets musicOn.
    const bool muted = sfx->MuteSfx();
    sfx->SetMuteSfx(!muted);
    Find("imgBtnSfx").SetSprite(muted ? "Icons/musicOn" : "Icons/musicOff");
}

void TableScreen::BtnShowExitPanel() {
    // Escape on a full-screen advert is the advert's, not the hidden table's.
    if (Adverts* adverts = AdvertsOfScene(); adverts != nullptr && adverts->FullScreenShown()) {
        return;
    }
    // Escape on an open panel closes that panel (the give-up panel too) instead.
    if (const KeyPanel* open = OpenKeyPanel(GetEngine())) {
        // Clicks the panel's own close button rather than hiding the panel, so whatever that
        // button does on closing also happens here.
        GetEngine().Click(open->close);
        return;
    }
    Find("textExitPanel").SetText(Translate::BoxGiveUp());
    Find("PanelExit").SetScale(1);
}

const TableScreen::KeyPanel* TableScreen::OpenKeyPanel(const engine::Engine& engine) {
    // If several panels are shown at once, the first in KEY_PANELS wins, so the order of that
    // table decides which closes first. A panel the scene lacks is skipped, and the result points
    // into the table.
    for (const KeyPanel& panel : KEY_PANELS) {
        if (const engine::GameObject* o = engine.Find(panel.panel); o != nullptr && o->IsShown()) {
            return &panel;
        }
    }
    return nullptr;
}

void TableScreen::BtnHideExitPanel() {
    Find("PanelExit").SetScale(0);
}

void TableScreen::BtnConfirmGetOutInGame(engine::GameObject* obj) {
    // Online leaving is handed over whole to OnlineTableScreen, and the steps below are for the
    // single-player scene alone.
    if (View().CurrentScene == UIView::SCENE_GAME_MULT) {
        OnlineTableScreen(View()).BtnConfirmGetOutInGame(obj);
        return;
    }
    if (View().CurrentScene != UIView::SCENE_GAME_SINGLE) {
        return;
    }
    // Leaving a single-player match records nothing: the profile is saved only at its end.
    GetEngine().SetTimeScale(1);
    if (Sfx()) {
        Sfx()->SetMuteSfx(false);
    }
    View().BtnGoSceneMainMenu();
}

void TableScreen::BtnShowPanelRules() {
    // The rules open at their beginning.
    if (engine::ScrollPart* scroll = Find("ScrollRules").Scroll()) {
        // The scroll part can be absent, in which case the panel opens just the same.
        scroll->offset = 0;
    }
    Find("PanelHowToPlay").SetScale(1);
}

void TableScreen::BtnScrollRulesUp() {
    // The sign gives the direction: -3 notches here and +3 in BtnScrollRulesDown.
    GetEngine().Scroll(Find("ScrollRules"), -RULES_SCROLL_NOTCHES);
}

void TableScreen::BtnScrollRulesDown() {
    GetEngine().Scroll(Find("ScrollRules"), RULES_SCROLL_NOTCHES);
}

void TableScreen::BtnHidePanelRules() {
    Find("PanelHowToPlay").SetScale(0);
}

}  // namespace truco
