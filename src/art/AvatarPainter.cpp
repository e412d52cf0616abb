/*
 * Draws an avatar from its look by painting back to front, so later shapes cover earlier ones and
 * the order of calls decides what is visible. Paint lays down the background, has one function per
 * kind draw the figure on a separate canvas, and cuts that figure to the rounded tile before
 * joining the two. Person is built from shared steps for body, hair, face and hat; the other kinds
 * reuse some of them and draw the rest themselves, so they ignore choices that only the skipped
 * steps read. Nothing is kept between calls: the look is only read, and positions come from a
 * common head centre and a head size chosen by shape.
 */
#include "art/AvatarPainter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "art/Glyphs.h"

namespace truco::art {
namespace {

using L = AvatarLook;
constexpr float kPi = std::numbers::pi_v<float>;
// The drawing uses literal coordinates centred on x = 128, and only full-canvas shapes follow this
// value. Changing kSize alone would not scale the figure.
constexpr float S = AvatarPainter::kSize;
// Y grows downwards, so kHead.y minus the half height is the top of the head. Eyes, hair and hats
// are placed from this point, but several bodies and necks have fixed coordinates and would not
// move with it.
constexpr Vec kHead{128, 114};
const Color kInk = Color::Hex(0x1d1d22);

bool Has(const L& l, L::Extra e) {
    return std::find(l.extras.begin(), l.extras.end(), e) != l.extras.end();
}

// Half sizes of the head by its shape.
Vec HeadSize(L::Head head) {
    switch (head) {
        case L::Head::Round:
            return {60, 62};
        case L::Head::Oval:
            return {52, 68};
        case L::Head::Square:
            return {60, 64};
        case L::Head::Wide:
            return {70, 58};
    }
    // Reached only by a value outside the enum; it then gets the round size, so the function still
    // returns something.
    return {60, 62};
}

// Paints straight onto the final canvas, which Paint does not clip afterwards, so both the
// gradient and the split half have to round their own corners.
void Background(Canvas& c, const L& l) {
    const Rect tile{0, 0, S, S};
    c.FillRoundRect(tile, 36,
                    Paint::Radial({128, 90}, 200, l.background.Lighter(0.15f), l.background2));
    if (l.split) {
        // The second colour fills the triangle below the diagonal from top right to bottom left.
        // It needs its own canvas because KeepInside trims everything on the canvas it is called
        // on, and here only the triangle should lose its square corner.
        Canvas half(static_cast<int>(S), static_cast<int>(S));
        half.FillPolygon(std::array<Vec, 3>{Vec{S, 0}, Vec{S, S}, Vec{0, S}}, l.background2);
        Canvas mask(static_cast<int>(S), static_cast<int>(S));
        mask.FillRoundRect(tile, 36, colors::White);
        half.KeepInside(mask);
        c.Composite(half, 0, 0);
    }
    // A faint ring of light behind the head lifts it off the tile.
    c.FillCircle(kHead, 96, colors::White.WithAlpha(0.08f));
}

// Draws the shoulders, then the details of the shirt, then the label. The necks are drawn by the
// callers afterwards, so the skin-coloured ellipses here only form the edge of the neckline around
// them.
void Body(Canvas& c, const L& l) {
    const Color shirt = l.shirtColor;
    Path torso;
    torso.MoveTo({30, S}).CubicTo({30, 196}, {70, 182}, {128, 182});
    torso.CubicTo({186, 182}, {226, 196}, {226, S});
    // Below the tile's rounded corners the torso is clipped by the tile anyway.
    c.FillPath(torso, Paint::Vertical(182, shirt.Lighter(0.1f), S, shirt.Darker(0.25f)));
    switch (l.shirt) {
        case L::Shirt::Plain:
            c.FillEllipse({128, 186}, 26, 10, l.skin.Darker(0.15f));
            break;
        case L::Shirt::Stripes: {
            const Color band = shirt.Mix(colors::White, 0.85f);
            // The bands run across the whole canvas, 8 high in every 16, and are then cut to the
            // torso's outline. Drawing them directly would stripe the space beside the shoulders
            // too.
            Canvas stripes(static_cast<int>(S), static_cast<int>(S));
            for (float y = 190; y < S; y += 16) {
                stripes.FillRoundRect({0, y, S, 8}, 0, band);
            }
            Canvas mask(static_cast<int>(S), static_cast<int>(S));
            mask.FillPath(torso, colors::White);
            stripes.KeepInside(mask);
            c.Composite(stripes, 0, 0);
            // The neckline comes after the stripes, or a band would cross the bare skin.
            c.FillEllipse({128, 186}, 26, 10, l.skin.Darker(0.15f));
            break;
        }
        case L::Shirt::Robe:
            c.FillPolygon(std::array<Vec, 3>{Vec{100, 182}, Vec{156, 182}, Vec{128, 226}},
                          colors::White);
            c.FillEllipse({128, 186}, 24, 8, l.skin.Darker(0.15f));
            c.StrokeLine({128, 226}, {128, S}, 4, l.accent);
            // The two patches of fur sit 68 to either side of the centre line at 128.
            for (float x : {60.0f, 196.0f}) {
                c.FillEllipse({x, 214}, 20, 12, colors::White);
                c.FillCircle({x - 8, 212}, 2.5f, kInk);
                c.FillCircle({x + 8, 216}, 2.5f, kInk);
            }
            break;
        case L::Shirt::Suit:
            c.FillPolygon(std::array<Vec, 3>{Vec{104, 182}, Vec{152, 182}, Vec{128, 232}},
                          colors::White);
            // The tie takes the accent colour, so a look in a suit shows its accent here even
            // without a hat or hair that uses it.
            c.FillPolygon(
                std::array<Vec, 4>{Vec{124, 192}, Vec{132, 192}, Vec{138, 236}, Vec{118, 236}},
                l.accent.Darker(0.2f));
            c.FillEllipse({128, 186}, 22, 7, l.skin.Darker(0.15f));
            break;
        case L::Shirt::Hoodie:
            c.FillEllipse({128, 190}, 52, 16, shirt.Darker(0.3f));
            c.StrokeLine({116, 196}, {112, 236}, 3, colors::White);
            c.StrokeLine({140, 196}, {144, 236}, 3, colors::White);
            break;
        case L::Shirt::Spacesuit:
            c.FillRoundRect({92, 210, 72, 40}, 8, Color::Hex(0xd0d4da));
            c.FillCircle({110, 228}, 6, Color::Hex(0xe74c3c));
            c.FillCircle({128, 228}, 6, Color::Hex(0x2ecc71));
            c.FillCircle({146, 228}, 6, Color::Hex(0x3498db));
            break;
        case L::Shirt::Plate:
            c.FillRoundRect({84, 198, 88, 52}, 10, shirt.Darker(0.25f));
            c.StrokeRoundRect({84, 198, 88, 52}, 10, 3, l.accent);
            break;
    }
    if (!l.label.empty()) {
        // On a plate the text box is the panel of the Plate case shrunk by 8 on each side: 84 + 8
        // = 92 across and 88 - 16 = 72 wide. Move both together. Other shirts get a smaller box in
        // the middle of the chest.
        const bool plate = l.shirt == L::Shirt::Plate;
        Glyphs::DrawFitted(c, l.label, plate ? Rect{92, 206, 72, 36} : Rect{98, 214, 60, 26},
                           plate ? l.accent : colors::White, Typeface::SansBold, 2,
                           kInk.WithAlpha(0.8f));
    }
}

// Shared by head, face paint, hair and hood, so those layers follow the same outline. The sizes
// are halves, hence the doubling for the square head: 60 by 64 becomes a box of 120 by 128. The
// centre is a parameter so that a layer can be shifted against the head.
void HeadShape(Canvas& c, Vec centre, L::Head head, const Paint& paint) {
    const Vec r = HeadSize(head);
    if (head == L::Head::Square) {
        c.FillRoundRect(Rect::Centred(centre, 2 * r.x, 2 * r.y), 30, paint);
    } else {
        c.FillEllipse(centre, r.x, r.y, paint);
    }
}

// y is the height of the eye line and spread the distance from the middle of the face to each eye.
// Each kind passes its own values, since a hood, a metal plate and a visor leave different room.
void Eyes(Canvas& c, const L& l, float y, float spread) {
    const Vec left{kHead.x - spread, y};
    const Vec right{kHead.x + spread, y};
    switch (l.eyes) {
        case L::Eyes::Dots:
            c.FillCircle(left, 6, kInk);
            c.FillCircle(right, 6, kInk);
            break;
        case L::Eyes::Round:
        case L::Eyes::Glasses:
            for (Vec e : {left, right}) {
                c.FillEllipse(e, 11, 12, colors::White);
                c.FillCircle(e + Vec{1, 1}, 6, kInk);
                c.FillCircle(e + Vec{3, -2}, 2, colors::White);
            }
            // Glasses share the round eyes above and only add the frames. The bridge joins the
            // inner rims: with a spread of 26 the eyes are at 102 and 154, so it runs from 118 to
            // 138. Subtracting {16, 2} on the right and adding {16, -2} on the left give the same
            // height, which keeps it level.
            if (l.eyes == L::Eyes::Glasses) {
                c.StrokeCircle(left, 16, 3.5f, kInk);
                c.StrokeCircle(right, 16, 3.5f, kInk);
                c.StrokeLine(left + Vec{16, -2}, right - Vec{16, 2}, 3.5f, kInk);
            }
            break;
        case L::Eyes::Wide:
            for (Vec e : {left, right}) {
                c.FillCircle(e, 15, colors::White);
                // The iris uses the accent, so changing a look's accent also changes the colour of
                // wide eyes.
                c.FillCircle(e, 8, l.accent.Darker(0.3f));
                c.FillCircle(e, 4, kInk);
            }
            break;
        case L::Eyes::Happy:
            for (Vec e : {left, right}) {
                Path arc;
                arc.ArcTo(e + Vec{0, 4}, 10, kPi * 1.1f, kPi * 1.9f, 10);
                c.StrokePath(arc, 4.5f, kInk);
            }
            break;
        case L::Eyes::Sunglasses:
            c.FillRoundRect(Rect::Centred(left, 36, 22), 9, kInk);
            c.FillRoundRect(Rect::Centred(right, 36, 22), 9, kInk);
            c.StrokeLine(left, right, 4, kInk);
            c.FillRoundRect(Rect::Centred(left + Vec{-6, -4}, 10, 5), 2,
                            colors::White.WithAlpha(0.5f));
            c.FillRoundRect(Rect::Centred(right + Vec{-6, -4}, 10, 5), 2,
                            colors::White.WithAlpha(0.5f));
            break;
        case L::Eyes::Visor:
            // The dark band grows with the spread and leaves 20 beyond each eye's centre. Each
            // light reaches only 11 from its centre, so it stays inside.
            c.FillRoundRect(Rect::Centred({kHead.x, y}, spread * 2 + 40, 24), 12, kInk);
            c.FillRoundRect(Rect::Centred(left, 22, 10), 5, l.accent);
            c.FillRoundRect(Rect::Centred(right, 22, 10), 5, l.accent);
            break;
    }
}

// y is the level the mouth is built around, not its top or bottom; shapes such as the grin and the
// smirk reach to both sides of it.
void Mouth(Canvas& c, const L& l, float y) {
    const Color lips = Color::Hex(0x9e2b25);
    switch (l.mouth) {
        case L::Mouth::Smile: {
            Path smile;
            smile.ArcTo({kHead.x, y - 12}, 20, kPi * 0.2f, kPi * 0.8f, 14);
            c.StrokePath(smile, 4.5f, lips);
            break;
        }
        case L::Mouth::Grin: {
            Path grin;
            // The first curve is the lower lip and the second returns along the upper one. A
            // quadratic curve passes halfway to its control point, so in the middle they lie at y
            // + 11 and y - 1, and the teeth below start right at that upper edge.
            grin.MoveTo({kHead.x - 24, y - 4}).QuadTo({kHead.x, y + 26}, {kHead.x + 24, y - 4});
            grin.QuadTo({kHead.x, y + 2}, {kHead.x - 24, y - 4});
            c.FillPath(grin, lips);
            c.FillRoundRect({kHead.x - 14, y - 1, 28, 6}, 2, colors::White);
            break;
        }
        case L::Mouth::Flat:
            c.StrokeLine({kHead.x - 13, y}, {kHead.x + 13, y}, 4.5f, lips);
            break;
        case L::Mouth::Open:
            c.FillEllipse({kHead.x, y + 2}, 11, 9, lips.Darker(0.3f));
            c.FillEllipse({kHead.x, y + 6}, 7, 4, Color::Hex(0xe0707a));
            break;
        case L::Mouth::Smirk: {
            Path smirk;
            smirk.MoveTo({kHead.x - 14, y + 2}).QuadTo({kHead.x + 6, y + 6}, {kHead.x + 18, y - 6});
            c.StrokePath(smirk, 4.5f, lips);
            break;
        }
        case L::Mouth::Grill:
            c.FillRoundRect(Rect::Centred({kHead.x, y}, 48, 16), 4, kInk);
            // Five bars from x = 112 to 144, inside a plate that spans 104 to 152.
            for (float x = kHead.x - 16; x <= kHead.x + 16; x += 8) {
                c.StrokeLine({x, y - 6}, {x, y + 6}, 2.5f, l.accent.WithAlpha(0.8f));
            }
            break;
        case L::Mouth::None:
            break;
    }
}

// Adds the features to a head that is already painted. They hang from the eye line at y = 112:
// nose 20 below, mouth 40 below. The order matters throughout: paint under the features, patch
// over the eye, beard under the mouth, moustache last of the hair.
void Face(Canvas& c, const L& l) {
    const Vec r = HeadSize(l.head);
    const float eyeY = kHead.y - 2;
    // The eyes move together on a narrow head: the oval one gives 52 * 0.45 = 23.4, while the
    // others would exceed 26 and are held there.
    const float spread = std::min(26.0f, r.x * 0.45f);
    if (Has(l, L::Extra::FacePaint)) {
        // Half the face in the first flag colour, cut down the middle.
        Canvas paint(static_cast<int>(S), static_cast<int>(S));
        // Painting the whole head shape and then cutting it at the middle makes the colour follow
        // the outline of any head. The alpha of 0.85 lets the shading beneath show through.
        HeadShape(paint, kHead, l.head, l.background.WithAlpha(0.85f));
        Canvas mask(static_cast<int>(S), static_cast<int>(S));
        mask.FillRoundRect({0, 0, kHead.x, S}, 0, colors::White);
        paint.KeepInside(mask);
        c.Composite(paint, 0, 0);
        Canvas other(static_cast<int>(S), static_cast<int>(S));
        // The other half is made the same way in the second background colour, from the middle to
        // the right edge.
        HeadShape(other, kHead, l.head, l.background2.WithAlpha(0.85f));
        Canvas otherMask(static_cast<int>(S), static_cast<int>(S));
        otherMask.FillRoundRect({kHead.x, 0, S - kHead.x, S}, 0, colors::White);
        other.KeepInside(otherMask);
        c.Composite(other, 0, 0);
    }
    // Eyebrows.
    if (l.eyes != L::Eyes::Sunglasses && l.eyes != L::Eyes::Visor) {
        c.StrokeLine({kHead.x - spread - 10, eyeY - 20}, {kHead.x - spread + 9, eyeY - 22}, 4,
                     l.hairColor.Darker(0.2f));
        c.StrokeLine({kHead.x + spread - 9, eyeY - 22}, {kHead.x + spread + 10, eyeY - 20}, 4,
                     l.hairColor.Darker(0.2f));
    }
    Eyes(c, l, eyeY, spread);
    if (Has(l, L::Extra::EyePatch)) {
        // The strap runs over the whole width of the head and meets the patch: on a square head it
        // has dropped from -34 to about -1 at the eye, 26 right of the middle. The patch is
        // slightly larger than a round eye and comes after Eyes, so it hides it.
        c.StrokeLine({kHead.x - r.x, eyeY - 34}, {kHead.x + r.x, eyeY + 12}, 4, kInk);
        c.FillEllipse({kHead.x + spread, eyeY}, 15, 13, kInk);
    }
    // Nose.
    if (Has(l, L::Extra::ClownNose)) {
        c.FillCircle({kHead.x, eyeY + 22}, 13, Color::Hex(0xe3342f));
        c.FillCircle({kHead.x - 4, eyeY + 18}, 4, colors::White.WithAlpha(0.7f));
    } else {
        c.FillEllipse({kHead.x, eyeY + 20}, 6, 8, l.skin.Darker(0.18f));
    }
    if (Has(l, L::Extra::Freckles)) {
        for (float dx : {-30.0f, -24.0f, -34.0f, 24.0f, 30.0f, 34.0f}) {
            c.FillCircle({kHead.x + dx, eyeY + 20 + std::abs(dx) * 0.1f}, 2.2f,
                         l.skin.Darker(0.35f));
        }
    }
    const float mouthY = eyeY + 40;
    if (Has(l, L::Extra::Stubble)) {
        // Stubble is a thin veil of hair colour, so it shows a tint even on a look with no hair.
        c.FillEllipse({kHead.x, mouthY + 10}, r.x * 0.75f, 24, l.hairColor.WithAlpha(0.25f));
    }
    if (Has(l, L::Extra::Beard)) {
        Path beard;
        // The outline runs from one jaw to the other below the chin, then back above the mouth.
        // That covers the mouth's place, which is why Mouth is called only after it. It also hangs
        // 28 below the head, over the neck drawn earlier.
        beard.MoveTo({kHead.x - r.x + 4, kHead.y + 14});
        beard.QuadTo({kHead.x - r.x + 10, kHead.y + r.y + 30}, {kHead.x, kHead.y + r.y + 28});
        beard.QuadTo({kHead.x + r.x - 10, kHead.y + r.y + 30}, {kHead.x + r.x - 4, kHead.y + 14});
        beard.QuadTo({kHead.x + 30, mouthY - 10}, {kHead.x, mouthY - 8});
        beard.QuadTo({kHead.x - 30, mouthY - 10}, {kHead.x - r.x + 4, kHead.y + 14});
        c.FillPath(beard, l.hairColor);
    }
    Mouth(c, l, mouthY);
    // A beard brings a moustache with it, so a look needs only the one extra for both.
    if (Has(l, L::Extra::Moustache) || Has(l, L::Extra::Beard)) {
        Path tache;
        tache.MoveTo({kHead.x, mouthY - 12})
            .QuadTo({kHead.x - 20, mouthY - 16}, {kHead.x - 28, mouthY - 2});
        tache.QuadTo({kHead.x - 14, mouthY - 6}, {kHead.x, mouthY - 4});
        tache.QuadTo({kHead.x + 14, mouthY - 6}, {kHead.x + 28, mouthY - 2});
        tache.QuadTo({kHead.x + 20, mouthY - 16}, {kHead.x, mouthY - 12});
        c.FillPath(tache, l.hairColor.Darker(0.1f));
    }
    if (l.kind == L::Kind::Person && l.mouth != L::Mouth::Grill) {
        c.FillCircle({kHead.x - spread - 8, eyeY + 26}, 8, Color::Hex(0xff7b7b, 0.25f));
        c.FillCircle({kHead.x + spread + 8, eyeY + 26}, 8, Color::Hex(0xff7b7b, 0.25f));
    }
}

// The part of the hair that lies behind the head, so it has to be drawn before the ears and the
// head. Styles not named here have no back part and appear in HairFront alone.
void HairBack(Canvas& c, const L& l) {
    const Vec r = HeadSize(l.head);
    if (l.hair == L::Hair::Long) {
        // Reaches 12 beyond the head on each side and 34 below the chin, which leaves a frame of
        // hair once the head is painted over it.
        c.FillRoundRect({kHead.x - r.x - 12, kHead.y - r.y, 2 * r.x + 24, r.y * 2 + 34}, 40,
                        l.hairColor.Darker(0.1f));
    }
    if (l.hair == L::Hair::Afro) {
        for (int i = 0; i < 12; ++i) {
            // Twelve curls, 30 degrees apart, form a ring around the head; the odd ones use the
            // plain hair colour and the even ones are mixed with the accent.
            const float a = static_cast<float>(i) * kPi / 6;
            c.FillCircle(kHead + Vec{std::cos(a) * (r.x + 8), std::sin(a) * (r.y + 4) - 10}, 30,
                         i % 2 ? l.hairColor : l.hairColor.Mix(l.accent, 0.5f));
        }
    }
    if (l.hair == L::Hair::Bun) {
        // The bun's centre is 14 above the head and its radius 24, so its lowest 10 are hidden
        // behind the head and it looks attached.
        c.FillCircle({kHead.x, kHead.y - r.y - 14}, 24, l.hairColor);
    }
}

// The part of the hair in front of the face, drawn after Face so that it covers the forehead and,
// where it hangs low, the eyebrows.
void HairFront(Canvas& c, const L& l) {
    const Vec r = HeadSize(l.head);
    const Color hair = l.hairColor;
    const float top = kHead.y - r.y;
    switch (l.hair) {
        case L::Hair::None:
            break;
        case L::Hair::Short:
        case L::Hair::Long:
        case L::Hair::Bun: {
            // The hair is the top of a slightly larger head, cut by a fringe that falls
            // lower on one side.
            Canvas layer(static_cast<int>(S), static_cast<int>(S));
            HeadShape(layer, kHead - Vec{0, 3}, l.head, hair);
            Canvas mask(static_cast<int>(S), static_cast<int>(S));
            // On a round head the fringe is at 114 - 62 * 0.42, about 88. The mask's lower edge
            // then runs from 90 at the left to 82 just right of the middle and down to 102 at the
            // right. The edge is set for the full canvas, so the slope across the head itself is
            // gentler.
            const float fringe = kHead.y - r.y * 0.42f;
            mask.FillPolygon(std::array<Vec, 5>{Vec{0, 0}, Vec{S, 0}, Vec{S, fringe + 14},
                                                Vec{kHead.x + 8, fringe - 6}, Vec{0, fringe + 2}},
                             colors::White);
            layer.KeepInside(mask);
            c.Composite(layer, 0, 0);
            break;
        }
        case L::Hair::Spiky:
            for (int i = 0; i < 7; ++i) {
                // Spreads seven spikes evenly, from 8 inside the left edge of the head to 8 inside
                // the right. On a round head that is 76 to 180, about 17 apart, and with bases 32
                // wide they overlap without gaps. The ellipse after the loop hides their straight
                // lower edges.
                const float x = kHead.x - r.x + 8 + static_cast<float>(i) * (2 * r.x - 16) / 6;
                c.FillPolygon(std::array<Vec, 3>{Vec{x - 16, top + 26}, Vec{x + 16, top + 26},
                                                 Vec{x + 4, top - 18}},
                              hair);
            }
            c.FillEllipse({kHead.x, top + 18}, r.x - 2, 18, hair);
            break;
        case L::Hair::Curly:
            for (int i = 0; i < 9; ++i) {
                // The angles go from pi to 2 pi, where the sine is negative and so points up: the
                // first curl is at the left temple, the fifth on top and the last at the right.
                const float a = kPi + static_cast<float>(i) * kPi / 8;
                c.FillCircle(kHead + Vec{std::cos(a) * (r.x - 4), std::sin(a) * (r.y - 4)}, 15,
                             hair);
            }
            break;
        case L::Hair::Mohawk:
            c.FillRoundRect({kHead.x - 12, top - 30, 24, 60}, 12, hair);
            break;
        case L::Hair::Side: {
            Path swept;
            swept.MoveTo({kHead.x - r.x - 4, kHead.y - 4});
            swept.QuadTo({kHead.x - r.x, top - 14}, {kHead.x + 10, top - 6});
            swept.QuadTo({kHead.x + r.x + 12, top}, {kHead.x + r.x + 4, kHead.y - 10});
            swept.QuadTo({kHead.x + 10, top + 10}, {kHead.x - r.x + 20, kHead.y - 16});
            c.FillPath(swept, hair);
            break;
        }
        case L::Hair::Afro:
            // Only a cap over the forehead; the bulk of the afro was drawn by HairBack, and this
            // joins it across the brow.
            c.FillEllipse({kHead.x, top + 10}, r.x + 4, 22, hair);
            break;
    }
}

// Drawn last, over the finished hair. Heights count from the top of the head, so a hat sits higher
// on an oval head (46) than on a wide one (56), and most widths follow the head as well.
void Hat(Canvas& c, const L& l) {
    const Vec r = HeadSize(l.head);
    const float top = kHead.y - r.y;
    const Color hat = l.hatColor;
    switch (l.hat) {
        case L::Hat::None:
            break;
        case L::Hat::Cap:
            c.FillEllipse({kHead.x, top + 14}, r.x + 4, 30, hat);
            c.FillRoundRect({kHead.x - r.x - 4, top + 12, 2 * r.x + 8, 16}, 0, hat);
            c.FillEllipse({kHead.x + r.x * 0.6f, top + 30}, r.x * 0.8f, 9, hat.Darker(0.25f));
            c.FillCircle({kHead.x, top - 14}, 5, hat.Lighter(0.3f));
            break;
        case L::Hat::TopHat:
            c.FillRoundRect({kHead.x - 38, top - 66, 76, 80}, 6, hat);
            c.FillRoundRect({kHead.x - 38, top - 8, 76, 12}, 0, l.accent);
            c.FillEllipse({kHead.x, top + 12}, 64, 11, hat);
            break;
        case L::Hat::Crown: {
            Path crown;
            crown.MoveTo({kHead.x - 46, top + 18}).LineTo({kHead.x - 52, top - 36});
            crown.LineTo({kHead.x - 26, top - 8}).LineTo({kHead.x, top - 46});
            crown.LineTo({kHead.x + 26, top - 8}).LineTo({kHead.x + 52, top - 36});
            crown.LineTo({kHead.x + 46, top + 18});
            // The gradient spans exactly from the tallest point to the base, so it has to be
            // changed along with the outline's heights.
            c.FillPath(crown,
                       Paint::Vertical(top - 46, hat.Lighter(0.35f), top + 18, hat.Darker(0.2f)));
            for (Vec p : {Vec{kHead.x - 52, top - 36}, Vec{kHead.x, top - 46},
                          Vec{kHead.x + 52, top - 36}}) {
                c.FillCircle(p, 6, hat.Lighter(0.4f));
            }
            c.FillCircle({kHead.x, top + 4}, 7, Color::Hex(0xc0392b));
            c.FillCircle({kHead.x - 26, top + 8}, 5, Color::Hex(0x2980b9));
            c.FillCircle({kHead.x + 26, top + 8}, 5, Color::Hex(0x27ae60));
            break;
        }
        case L::Hat::Tricorn: {
            Path tri;
            tri.MoveTo({kHead.x - 86, top + 18})
                .QuadTo({kHead.x - 40, top - 60}, {kHead.x, top - 38});
            tri.QuadTo({kHead.x + 40, top - 60}, {kHead.x + 86, top + 18});
            tri.QuadTo({kHead.x, top - 4}, {kHead.x - 86, top + 18});
            c.FillPath(tri, hat);
            // Skull and bones on the front.
            c.StrokeLine({kHead.x - 14, top - 4}, {kHead.x + 14, top - 24}, 4, colors::White);
            c.StrokeLine({kHead.x - 14, top - 24}, {kHead.x + 14, top - 4}, 4, colors::White);
            c.FillCircle({kHead.x, top - 18}, 10, colors::White);
            c.FillCircle({kHead.x - 4, top - 19}, 2.5f, hat);
            c.FillCircle({kHead.x + 4, top - 19}, 2.5f, hat);
            break;
        }
        case L::Hat::Beanie:
            c.FillEllipse({kHead.x, top + 18}, r.x + 4, 38, hat);
            c.FillRoundRect({kHead.x - r.x - 6, top + 12, 2 * r.x + 12, 18}, 8, hat.Darker(0.2f));
            break;
        case L::Hat::PoliceCap: {
            c.FillRoundRect({kHead.x - r.x - 8, top - 18, 2 * r.x + 16, 34}, 14, hat);
            c.FillRoundRect({kHead.x - r.x, top + 10, 2 * r.x, 12}, 0, kInk);
            c.FillEllipse({kHead.x, top + 24}, r.x - 2, 8, kInk);
            Path badge;
            for (int k = 0; k < 10; ++k) {
                // Ten corners, 36 degrees apart, switch between radius 11 and 5, which makes a
                // five-pointed star. Starting at minus pi / 2 puts the first point straight up.
                const float a = static_cast<float>(k) * kPi / 5 - kPi / 2;
                const float rr = k % 2 ? 5.0f : 11.0f;
                badge.LineTo({kHead.x + rr * std::cos(a), top - 2 + rr * std::sin(a)});
            }
            c.FillPath(badge, Color::Hex(0xf1c40f));
            break;
        }
        case L::Hat::Wig:
            // Runs for -1 and +1 to mirror the side curls. The four on each side are at y = 84,
            // 108, 132 and 156; with a radius of 16 and a step of 24 they overlap by 8 and form an
            // unbroken roll.
            for (int side = -1; side <= 1; side += 2) {
                for (int k = 0; k < 4; ++k) {
                    c.FillCircle({kHead.x + static_cast<float>(side) * (r.x + 8),
                                  kHead.y - 30 + static_cast<float>(k) * 24},
                                 16, hat);
                    c.StrokeCircle({kHead.x + static_cast<float>(side) * (r.x + 8),
                                    kHead.y - 30 + static_cast<float>(k) * 24},
                                   10, 2, hat.Darker(0.2f));
                }
            }
            // Comes after the side curls so that the top of the wig covers the upper ones where
            // they meet.
            c.FillEllipse({kHead.x, top + 10}, r.x + 10, 24, hat);
            for (int k = -2; k <= 2; ++k) {
                c.StrokeCircle({kHead.x + static_cast<float>(k) * 20, top + 10}, 9, 2,
                               hat.Darker(0.2f));
            }
            break;
        case L::Hat::Bandana:
            c.FillEllipse({kHead.x, top + 14}, r.x + 3, 24, hat);
            c.FillRoundRect({kHead.x - r.x - 3, top + 10, 2 * r.x + 6, 14}, 4, hat);
            // The knotted end sticks out past the right side of the head.
            c.FillPolygon(std::array<Vec, 3>{Vec{kHead.x + r.x - 2, top + 14},
                                             Vec{kHead.x + r.x + 26, top + 4},
                                             Vec{kHead.x + r.x + 20, top + 30}},
                          hat);
            for (float x = kHead.x - 30; x <= kHead.x + 30; x += 15) {
                c.FillCircle({x, top + 8}, 3, colors::White);
            }
            break;
        case L::Hat::Cowboy:
            c.FillEllipse({kHead.x, top + 16}, 92, 16, hat.Darker(0.1f));
            c.FillRoundRect({kHead.x - 44, top - 38, 88, 58}, 22, hat);
            c.FillRoundRect({kHead.x - 44, top + 4, 88, 10}, 0, hat.Darker(0.4f));
            break;
        case L::Hat::Headphones:
            // The band is the upper half of a ring whose radii follow the head's width only, so it
            // is a true half circle even over an oval or wide head.
            c.FillArcBand({kHead.x, kHead.y - 4}, r.x + 6, r.x + 15, kPi, 2 * kPi, hat);
            c.FillRoundRect(Rect::Centred({kHead.x - r.x - 8, kHead.y}, 22, 44), 10, hat);
            c.FillRoundRect(Rect::Centred({kHead.x + r.x + 8, kHead.y}, 22, 44), 10, hat);
            break;
        case L::Hat::Antenna:
            c.StrokeLine({kHead.x, top}, {kHead.x, top - 30}, 5, kInk.Lighter(0.3f));
            c.FillCircle({kHead.x, top - 34}, 9, l.kind == L::Kind::Robot ? l.hatColor : hat);
            break;
    }
}

void Earring(Canvas& c, const L& l) {
    const Vec r = HeadSize(l.head);
    // One ring, on the left of the picture only. Its top at y + 15 just meets the lower edge of
    // the ear, which ends at y + 16.
    c.StrokeCircle({kHead.x - r.x - 2, kHead.y + 22}, 7, 3, Color::Hex(0xf1c40f));
}

// Long hair is painted after the body and neck, so it falls over them, yet before the ears and
// head, so the face stays clear. The face needs the head beneath it, the fringe has to cover the
// face, and the hat covers the fringe. Swapping two of these steps changes what hides what.
void Person(Canvas& c, const L& l) {
    Body(c, l);
    c.FillRoundRect({104, 150, 48, 44}, 10, l.skin.Darker(0.12f));
    HairBack(c, l);
    const Vec r = HeadSize(l.head);
    c.FillCircle({kHead.x - r.x, kHead.y + 4}, 12, l.skin.Darker(0.05f));
    c.FillCircle({kHead.x + r.x, kHead.y + 4}, 12, l.skin.Darker(0.05f));
    HeadShape(
        c, kHead, l.head,
        Paint::Radial(kHead - Vec{16, 20}, r.y * 1.6f, l.skin.Lighter(0.08f), l.skin.Darker(0.1f)));
    Face(c, l);
    HairFront(c, l);
    if (Has(l, L::Extra::Earring)) {
        Earring(c, l);
    }
    Hat(c, l);
}

// Does not use Face, so nose, extras, hair and mouth are left out. The hood is the whole head
// shape in the hat's colour, with a strip of skin laid over it for the eyes.
void Ninja(Canvas& c, const L& l) {
    Body(c, l);
    const Vec r = HeadSize(l.head);
    HeadShape(c, kHead, l.head, l.hatColor);
    c.FillRoundRect({kHead.x - r.x + 6, kHead.y - 22, 2 * r.x - 12, 34}, 16, l.skin);
    Eyes(c, l, kHead.y - 5, 22);
    // Face would normally draw the brows, so they are drawn here, with the inner ends 6 lower than
    // the outer ones for a stern look.
    c.StrokeLine({kHead.x - 34, kHead.y - 22}, {kHead.x - 12, kHead.y - 16}, 5, kInk);
    c.StrokeLine({kHead.x + 34, kHead.y - 22}, {kHead.x + 12, kHead.y - 16}, 5, kInk);
    c.FillRoundRect({kHead.x - r.x - 2, kHead.y - 44, 2 * r.x + 4, 14}, 6, l.accent);
    Path tail;
    tail.MoveTo({kHead.x + r.x - 4, kHead.y - 40})
        .QuadTo({kHead.x + r.x + 30, kHead.y - 50}, {kHead.x + r.x + 44, kHead.y - 20});
    c.StrokePath(tail, 9, l.accent);
    c.StrokeLine({kHead.x + r.x - 4, kHead.y - 36}, {kHead.x + r.x + 30, kHead.y + 6}, 9, l.accent);
}

// Skips Face and the hair, so a robot has no nose, brows or extras, and its default hair choice
// has no effect. Eyes and Mouth are called directly with places of their own, and Hat still comes
// last for antenna or headphones.
void Robot(Canvas& c, const L& l) {
    Body(c, l);
    const Vec r = HeadSize(l.head);
    c.FillRoundRect({112, 156, 32, 34}, 4, kInk.Lighter(0.3f));
    // The side pieces are drawn before the head, which covers their inner edges.
    c.FillRoundRect(Rect::Centred({kHead.x - r.x - 6, kHead.y}, 16, 36), 5, l.skin.Darker(0.3f));
    c.FillRoundRect(Rect::Centred({kHead.x + r.x + 6, kHead.y}, 16, 36), 5, l.skin.Darker(0.3f));
    const Paint metal =
        Paint::Vertical(kHead.y - r.y, l.skin.Lighter(0.3f), kHead.y + r.y, l.skin.Darker(0.25f));
    // HeadShape is not used because plain metal boxes want tighter corners, 14 instead of 30. A
    // wide head becomes a box here, while for a person it is an ellipse.
    if (l.head == L::Head::Round || l.head == L::Head::Oval) {
        c.FillEllipse(kHead, r.x, r.y, metal);
    } else {
        c.FillRoundRect(Rect::Centred(kHead, 2 * r.x, 2 * r.y), 14, metal);
    }
    for (Vec b :
         {Vec{kHead.x - r.x + 12, kHead.y - r.y + 12}, Vec{kHead.x + r.x - 12, kHead.y - r.y + 12},
          Vec{kHead.x - r.x + 12, kHead.y + r.y - 12},
          Vec{kHead.x + r.x - 12, kHead.y + r.y - 12}}) {
        c.FillCircle(b, 4, l.skin.Darker(0.4f));
    }
    Eyes(c, l, kHead.y - 8, 24);
    Mouth(c, l, kHead.y + 34);
    Hat(c, l);
}

// Built outside in: helmet shell, glass, face, then the gleam on top of everything behind the
// glass. Hair, hat and extras are not read.
void Astronaut(Canvas& c, const L& l) {
    Body(c, l);
    c.FillCircle(kHead, 84, Paint::Vertical(30, colors::White, 200, Color::Hex(0xc8ccd2)));
    c.StrokeCircle(kHead, 84, 4, Color::Hex(0x9aa0a8));
    c.FillEllipse(kHead + Vec{0, 4}, 62, 56,
                  Paint::Linear({90, 70}, Color::Hex(0x3a6ea5), {170, 160}, Color::Hex(0x0b1a3a)));
    // A face seen through the visor.
    Canvas face(static_cast<int>(S), static_cast<int>(S));
    const L& inner = l;
    // The face is round whatever head the look asks for. It has its own layer so that it can be
    // joined at 0.55 and let the blue of the glass through; the eyes and mouth are drawn directly
    // afterwards and stay clear.
    HeadShape(face, kHead + Vec{0, 10}, L::Head::Round, l.skin.WithAlpha(0.9f));
    c.Composite(face, 0, 0, false, 0.55f);
    Eyes(c, inner, kHead.y + 6, 20);
    Mouth(c, inner, kHead.y + 40);
    Path gleam;
    gleam.ArcTo(kHead + Vec{0, 4}, 50, kPi * 1.15f, kPi * 1.45f, 10);
    c.StrokePath(gleam, 7, colors::White.WithAlpha(0.7f));
    c.FillRoundRect(Rect::Centred({kHead.x, kHead.y - 80}, 30, 10), 4, l.accent);
}

// Uses fixed shapes and takes only skin, accent and hatColor from the look; hat and scarf are part
// of the figure. The lower ball is centred at y = 262, so only its upper part, from 164 down,
// comes into the picture.
void Snowman(Canvas& c, const L& l) {
    c.FillCircle({128, 262}, 98, Paint::Vertical(170, l.skin, S, Color::Hex(0xd5e3f0)));
    c.FillCircle({128, 226}, 6, kInk);
    c.FillCircle({128, 250}, 6, kInk);
    c.FillCircle(kHead + Vec{0, 10}, 62,
                 Paint::Radial(kHead - Vec{16, 10}, 90, colors::White, Color::Hex(0xd5e3f0)));
    // Head and body overlap between y = 164 and 186, and the scarf from 166 to 188 covers that
    // joint, so it has to follow both.
    c.FillRoundRect({66, 166, 124, 22}, 11, l.accent);
    c.FillRoundRect({150, 176, 24, 54}, 8, l.accent.Darker(0.15f));
    c.FillCircle({106, 112}, 7, kInk);
    c.FillCircle({150, 112}, 7, kInk);
    c.FillPolygon(std::array<Vec, 3>{Vec{126, 122}, Vec{126, 138}, Vec{176, 134}},
                  Color::Hex(0xe67e22));
    for (int k = 0; k < 5; ++k) {
        // Five dots from 45 to 135 degrees. With y growing downwards these lie below the centre,
        // and the middle one, at 90 degrees, is the lowest, which makes a smile.
        const float a = kPi * (0.25f + 0.125f * static_cast<float>(k));
        c.FillCircle(kHead + Vec{0, 4} + Vec{std::cos(a), std::sin(a)} * 38, 4, kInk);
    }
    c.FillRoundRect({86, 6, 84, 62}, 6, l.hatColor);
    c.FillRoundRect({86, 50, 84, 12}, 0, l.accent);
    c.FillEllipse({128, 66}, 66, 11, l.hatColor);
}

// The head is a drawn outline rather than one of the head shapes, so head, eyes and mouth of the
// look have no effect here.
void Alien(Canvas& c, const L& l) {
    Body(c, l);
    c.FillRoundRect({112, 150, 32, 40}, 10, l.skin.Darker(0.15f));
    for (int side = -1; side <= 1; side += 2) {
        // sx is -1 or +1, so the same offsets draw both sides mirrored about x = 128. The feelers
        // start at y = 62, below the top of the skull at 46, and the head painted later hides
        // their roots.
        const float sx = static_cast<float>(side);
        c.StrokeLine({128 + sx * 26, 62}, {128 + sx * 46, 18}, 5, l.skin.Darker(0.2f));
        c.FillCircle({128 + sx * 48, 14}, 10, l.accent);
    }
    Path head;
    // The control points mirror each other about 128: 60 pairs with 196 and 48 with 208. Change
    // them in pairs to keep the head even.
    head.MoveTo({128, 176}).CubicTo({60, 170}, {48, 50}, {128, 46});
    head.CubicTo({208, 50}, {196, 170}, {128, 176});
    c.FillPath(head, Paint::Radial({110, 90}, 130, l.skin.Lighter(0.2f), l.skin.Darker(0.3f)));
    for (int side = -1; side <= 1; side += 2) {
        const float sx = static_cast<float>(side);
        Path eye;
        eye.MoveTo({128 + sx * 8, 118}).QuadTo({128 + sx * 48, 124}, {128 + sx * 52, 90});
        eye.QuadTo({128 + sx * 20, 84}, {128 + sx * 8, 118});
        c.FillPath(eye, kInk);
        c.FillCircle({128 + sx * 36, 98}, 4, colors::White.WithAlpha(0.8f));
    }
    c.StrokeLine({118, 152}, {138, 152}, 3, l.skin.Darker(0.5f));
}

// Does not call Body, so the label goes on a round badge in the lower right corner instead of the
// chest. Without a label there is no badge.
void Silhouette(Canvas& c, const L& l) {
    Path torso;
    torso.MoveTo({40, S}).CubicTo({40, 196}, {80, 180}, {128, 180});
    torso.CubicTo({176, 180}, {216, 196}, {216, S});
    c.FillPath(torso, l.shirtColor);
    c.FillCircle(kHead, 54, l.skin);
    if (!l.label.empty()) {
        c.FillCircle({206, 206}, 30, colors::White);
        c.StrokeCircle({206, 206}, 30, 4, l.skin);
        Glyphs::DrawFitted(c, l.label, Rect::Centred({206, 206}, 30, 32), l.skin,
                           Typeface::SansBold);
    }
}

}  // namespace

Canvas AvatarPainter::Paint(const AvatarLook& look) {
    Canvas c(kSize, kSize);
    Background(c, look);
    // The figure starts on an empty canvas of its own, so cutting it to the tile leaves the
    // finished background untouched. Shoulders, long hair and hats may therefore be drawn past the
    // rounded corners.
    Canvas figure(kSize, kSize);
    switch (look.kind) {
        case L::Kind::Person:
            Person(figure, look);
            break;
        case L::Kind::Ninja:
            Ninja(figure, look);
            break;
        case L::Kind::Robot:
            Robot(figure, look);
            break;
        case L::Kind::Astronaut:
            Astronaut(figure, look);
            break;
        case L::Kind::Snowman:
            Snowman(figure, look);
            break;
        case L::Kind::Alien:
            Alien(figure, look);
            break;
        case L::Kind::Silhouette:
            Silhouette(figure, look);
            break;
    }
    // Everything stays inside the rounded tile.
    Canvas tile(kSize, kSize);
    tile.FillRoundRect({0, 0, S, S}, 36, colors::White);
    figure.KeepInside(tile);
    c.Composite(figure, 0, 0);
    return c;
}

}  // namespace truco::art
