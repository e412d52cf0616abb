/*
 * Draws whole cards as canvases: faces, backs and a small picture of both. Each painter function
 * lays its shapes over what the canvas already holds, so call order is layer order. A face is
 * built as paper, frame, centre and then indices, with the value choosing pips, ace or court for
 * the centre. A back gets its pattern on a separate canvas, which is cut to a rounded area before
 * it is laid down, and then its rims and emblem. Nothing is kept between calls; style, suit and
 * value travel as arguments.
 */
#include "art/CardPainter.h"

#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "art/Glyphs.h"
#include "art/SuitShape.h"
#include "model/Card.h"

namespace truco::art {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float W = CardPainter::kWidth;
constexpr float H = CardPainter::kHeight;
constexpr float kRadius = 14;
// One pixel is left free on every side, so the soft outer edge of the card is not cut off by the
// canvas bounds.
const Rect kCard{1, 1, W - 2, H - 2};

// Gives the style's own red or black, so indices, pips and courts follow the deck and not the
// shared suit colours.
Color InkOf(const DeckStyle& style, Suit suit) {
    return SuitShape::IsRed(suit) ? style.red : style.black;
}

// The gradient runs over the full card height, and the border goes on second so that it covers the
// soft edge of the fill.
void Paper(Canvas& c, const DeckStyle& style) {
    c.FillRoundRect(kCard, kRadius, Paint::Vertical(0, style.paperTop, H, style.paperBottom));
    c.StrokeRoundRect(kCard.Inset(0.5f), kRadius, 1.6f, style.border);
}

void FaceFrame(Canvas& c, const DeckStyle& style, Suit suit) {
    using F = DeckStyle::Frame;
    switch (style.frame) {
        case F::Plain:
            break;
        case F::DoubleLine:
            c.StrokeRoundRect(kCard.Inset(6), kRadius - 5, 1.4f, style.accent);
            c.StrokeRoundRect(kCard.Inset(9), kRadius - 7, 0.9f, style.accent.WithAlpha(0.6f));
            break;
        case F::CornerTabs: {
            // Coloured tabs behind the indices: the suit colour is seen before the symbol.
            const Color tab = InkOf(style, suit).WithAlpha(0.12f);
            // The two tabs mirror each other: the first spans 5 to 41 across and 5 to 75 down, the
            // second 139 to 175 and 185 to 255. Indices places its 34 by 66 corner at (5, 7) for
            // this frame, which ends at (39, 73), inside the tab. Move one and the other must
            // follow.
            c.FillRoundRect({5, 5, 36, 70}, 9, tab);
            c.FillRoundRect({W - 41, H - 75, 36, 70}, 9, tab);
            // The lines run from x = 48 to x = 132, so they stop short of the tabs, which end at
            // 41 and begin again at 139.
            c.StrokeLine({48, H - 10}, {W - 48, H - 10}, 3, style.accent);
            c.StrokeLine({48, 10}, {W - 48, 10}, 3, style.accent);
            break;
        }
        case F::Ornate:
            c.StrokeRoundRect(kCard.Inset(7), kRadius - 5, 2.2f, style.accent);
            c.StrokeRoundRect(kCard.Inset(11), kRadius - 8, 0.9f, style.accent);
            // Each corner gets an accent disc with a smaller paper-coloured one on top, which
            // reads as a ring; swapped, the large disc would hide the small one.
            for (Vec p : {Vec{11, 11}, Vec{W - 11, 11}, Vec{11, H - 11}, Vec{W - 11, H - 11}}) {
                c.FillCircle(p, 4.5f, style.accent);
                c.FillCircle(p, 2, style.paperTop);
            }
            break;
        case F::GoldBand:
            c.StrokeRoundRect(kCard.Inset(4), kRadius - 3, 5, style.border);
            c.StrokeRoundRect(kCard.Inset(8), kRadius - 6, 2, style.accent);
            break;
    }
}

// The value and a small suit under it, top-left; the same turned round, bottom-right.
void Indices(Canvas& c, const DeckStyle& style, Suit suit, int valueOfOrder) {
    const Color ink = InkOf(style, suit);
    // The corner is drawn once on its own small canvas and laid down twice, so the two indices
    // cannot drift apart in look.
    Canvas corner(34, 66);
    const std::string text = Card::ValueCardToString(valueOfOrder);
    Glyphs::DrawFitted(corner, text, Rect{2, 2, 30, 30}, ink, style.index);
    SuitShape::Draw(corner, suit, {17, 49}, 22, ink);
    // Framed designs keep the index clear of the frame.
    const int inset =
        style.frame == DeckStyle::Frame::Plain || style.frame == DeckStyle::Frame::CornerTabs ? 5
                                                                                              : 9;
    // With inset 9 the corner covers x from 9 to 43, just short of the court panel that starts at
    // 44. A wider corner or a larger inset would run into it.
    c.Composite(corner, inset, inset + 2);
    // Mirrors the first place: with inset 5 it lands at (141, 187), leaving 5 pixels at the right
    // and 7 at the bottom, as at the left and the top.
    c.Composite(corner, static_cast<int>(W) - inset - 34, static_cast<int>(H) - inset - 2 - 66,
                true);
}

// Pip places in the centre field, in fractions of it; the lower half is drawn turned round
// as on a printed deck.
std::vector<Vec> PipLayout(int count) {
    switch (count) {
        case 2:
            return {{0.5f, 0.0f}, {0.5f, 1.0f}};
        case 3:
            return {{0.5f, 0.0f}, {0.5f, 0.5f}, {0.5f, 1.0f}};
        case 4:
            return {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
        case 5:
            return {{0, 0}, {1, 0}, {0.5f, 0.5f}, {0, 1}, {1, 1}};
        case 6:
            return {{0, 0}, {1, 0}, {0, 0.5f}, {1, 0.5f}, {0, 1}, {1, 1}};
        case 7:
            // The seventh pip sits only in the upper half, so the places of a seven, unlike those
            // of the other counts, are not the same upside down.
            return {{0, 0}, {1, 0}, {0.5f, 0.25f}, {0, 0.5f}, {1, 0.5f}, {0, 1}, {1, 1}};
        // A count with no layout of its own still yields one centred pip, so the result is never
        // empty.
        default:
            return {{0.5f, 0.5f}};
    }
}

// Values run in the game's order, where 2 and 3 rank above the ace and come in as 12 and 13. From
// 4 to 7 the value is its own pip count; Face sends 8 to 11 elsewhere.
int PipCount(int valueOfOrder) {
    switch (valueOfOrder) {
        case 12:
            return 2;  // the 2
        case 13:
            return 3;  // the 3
        default:
            return valueOfOrder;
    }
}

void Pips(Canvas& c, const DeckStyle& style, Suit suit, int count) {
    // The field holds pip centres, not whole pips, so pips at its edge reach beyond it. It spans
    // 64 to 116 across and 54 to 206 down; the place {0.5, 0.25} of a seven therefore lands at
    // (90, 92).
    const Rect field{64, 54, W - 128, H - 108};
    const float size = count <= 3 ? 44.0f : 36.0f;
    // One stamp serves every pip of the card, so the suit shape is rendered once and then only
    // copied.
    const Canvas stamp = SuitShape::Stamp(suit, size, InkOf(style, suit));
    for (Vec f : PipLayout(count)) {
        const Vec p{field.x + f.x * field.w, field.y + f.y * field.h};
        // Composite takes whole pixels, so the corner is rounded to the nearest one. The 0.55
        // limit leaves the middle row at 0.5 upright and turns only the places below it.
        c.Composite(stamp, static_cast<int>(std::lround(p.x - stamp.Width() / 2.0f)),
                    static_cast<int>(std::lround(p.y - stamp.Height() / 2.0f)), f.y > 0.55f);
    }
}

void Ace(Canvas& c, const DeckStyle& style, Suit suit) {
    const Vec centre = c.Centre();
    const Color ink = InkOf(style, suit);
    // The ace of spades is the great trump of the game: it gets a crest around it.
    if (suit == Suit::Spades) {
        c.StrokeCircle(centre, 58, 3, style.accent);
        // Sixteen beads, 22.5 degrees apart, sit on the ring of the same radius 58; the two radii
        // must change together.
        for (int i = 0; i < 16; ++i) {
            const float a = static_cast<float>(i) * 2 * kPi / 16;
            c.FillCircle(centre + Vec{std::cos(a), std::sin(a)} * 58, 4, style.accent);
        }
        // The tint is mostly transparent and goes down before the symbol, so it colours the paper
        // inside the ring without dulling the suit.
        c.FillCircle(centre, 52, style.accent.WithAlpha(0.12f));
    }
    // Spades are drawn smaller than the other suits to leave room for the crest.
    SuitShape::Draw(c, suit, centre, suit == Suit::Spades ? 84.0f : 96.0f, ink);
}

// A simple bust for the queen, the knave and the king: robe in the suit colour, a face,
// and the headgear that tells them apart (tiara, feathered cap, crown).
void Court(Canvas& c, const DeckStyle& style, Suit suit, int valueOfOrder) {
    const Color ink = InkOf(style, suit);
    // The panel is 92 by 180 and covers x from 44 to 136, which keeps it between the two indices.
    const Rect panel{44, 40, W - 88, H - 80};
    // The court's panel takes the design's paper and frame, so the courts differ by deck too.
    const Color wash = ink.Lighter(0.86f).Mix(style.paperBottom, 0.35f);
    c.FillRoundRect(panel, 8, Paint::Vertical(panel.y, wash, panel.Bottom(), ink.Lighter(0.7f)));
    // Follows the same frame choice as FaceFrame, so a new frame kind needs a case in both
    // switches.
    switch (style.frame) {
        case DeckStyle::Frame::Plain:
            c.StrokeRoundRect(panel, 8, 2, ink);
            break;
        case DeckStyle::Frame::DoubleLine:
            c.StrokeRoundRect(panel, 8, 1.5f, style.accent);
            c.StrokeRoundRect(panel.Inset(3), 6, 1, style.accent);
            break;
        case DeckStyle::Frame::CornerTabs:
            c.StrokeRoundRect(panel, 14, 3, style.accent);
            break;
        case DeckStyle::Frame::Ornate:
            c.StrokeRoundRect(panel, 4, 3, style.accent);
            for (Vec p : {Vec{panel.x, panel.y}, Vec{panel.Right(), panel.y},
                          Vec{panel.x, panel.Bottom()}, Vec{panel.Right(), panel.Bottom()}}) {
                c.FillCircle(p, 4, style.accent);
            }
            break;
        case DeckStyle::Frame::GoldBand:
            c.StrokeRoundRect(panel, 8, 4, style.border);
            c.StrokeRoundRect(panel.Inset(3), 6, 1.5f, style.accent);
            break;
    }
    // The figure has its own canvas the size of the panel, with (0, 0) at the panel's corner.
    // Coordinates below are local to it, anything reaching past the panel is cut off, and cx is
    // 46.
    Canvas figure(static_cast<int>(panel.w), static_cast<int>(panel.h));
    const float cx = panel.w / 2;
    const Color skin = Color::Hex(0xf3d2b0);
    const Color gold = Color::Hex(0xe9b82a);
    // Only the queen (8) is fair; knave and king share the brown, which also colours the king's
    // beard.
    const Color hair = valueOfOrder == 8 ? Color::Hex(0xe2a93b) : Color::Hex(0x5a3518);
    // Robe and collar.
    Path robe;
    // The outline goes from the left collar over the shoulder to the panel's bottom edge and back
    // up on the right. The polygon fill joins the last point to the first along the collar line at
    // y = 104.
    robe.MoveTo({cx - 20, 104})
        .QuadTo({cx - 44, 114}, {cx - 44, panel.h})
        .LineTo({cx + 44, panel.h});
    robe.QuadTo({cx + 44, 114}, {cx + 20, 104});
    figure.FillPath(robe, Paint::Vertical(100, ink, panel.h, ink.Darker(0.35f)));
    // The tip of the white collar at y = 130 is where the gold seam below begins.
    figure.FillPolygon(std::array<Vec, 3>{Vec{cx - 18, 104}, Vec{cx + 18, 104}, Vec{cx, 130}},
                       colors::White);
    figure.StrokeLine({cx, 130}, {cx, panel.h}, 3, gold);
    SuitShape::Draw(figure, suit, {cx - 24, 150}, 18, colors::White);
    // This has to come before the face. The hair reaches 27 pixels to each side of the middle and
    // the face 21, so 6 pixels stay visible beside it.
    if (valueOfOrder == 8) {
        // The queen's long hair falls behind her face.
        figure.FillRoundRect({cx - 27, 48, 54, 66}, 24, hair);
    }
    figure.FillEllipse({cx, 78}, 21, 25, skin);
    figure.FillCircle({cx - 8, 76}, 2.6f, colors::SuitBlack);
    figure.FillCircle({cx + 8, 76}, 2.6f, colors::SuitBlack);
    figure.StrokeLine({cx - 6, 91}, {cx + 6, 91}, 2.2f, Color::Hex(0xb3473f));
    // The cheeks are partly transparent so that the skin tone shows through.
    figure.FillCircle({cx - 13, 86}, 4, Color::Hex(0xf0a2a2, 0.6f));
    figure.FillCircle({cx + 13, 86}, 4, Color::Hex(0xf0a2a2, 0.6f));
    // Face calls this only for 8, 9 and 10, so the default case is the king.
    switch (valueOfOrder) {
        case 8: {  // queen: fringe and tiara
            // The fringe covers the top of the face, which begins at y = 53, and the tiara then
            // sits over the fringe.
            figure.FillEllipse({cx, 58}, 20, 8, hair);
            Path tiara;
            tiara.MoveTo({cx - 16, 54}).LineTo({cx - 10, 40}).LineTo({cx - 4, 50});
            tiara.LineTo({cx, 34}).LineTo({cx + 4, 50}).LineTo({cx + 10, 40}).LineTo({cx + 16, 54});
            figure.FillPath(tiara, gold);
            figure.FillCircle({cx, 36}, 3, ink);
            break;
        }
        case 9: {  // knave: hair at the sides, a cap with a feather
            // Drawn after the face, so the side hair overlaps its edges instead of disappearing
            // behind it. The brim and the cap share one colour and merge into a single shape.
            figure.FillEllipse({cx - 19, 84}, 6, 14, hair);
            figure.FillEllipse({cx + 19, 84}, 6, 14, hair);
            figure.FillEllipse({cx, 56}, 27, 10, ink.Darker(0.2f));
            figure.FillRoundRect({cx - 20, 38, 40, 20}, 10, ink.Darker(0.2f));
            Path feather;
            // Two curves make the feather: one out to the tip at (cx + 40, 6), one back to a point
            // slightly below the start, which gives the quill its thickness.
            feather.MoveTo({cx + 12, 42}).QuadTo({cx + 38, 16}, {cx + 40, 6});
            feather.QuadTo({cx + 30, 28}, {cx + 16, 46});
            figure.FillPath(feather, gold);
            break;
        }
        default: {  // king: beard and crown
            Path beard;
            beard.MoveTo({cx - 21, 82}).QuadTo({cx - 18, 118}, {cx, 122});
            // The last curve closes the beard along its upper edge. At the middle it dips to 82 /
            // 4 + 100 / 2 + 82 / 4 = 91, the height of the mouth, so the face above stays free.
            beard.QuadTo({cx + 18, 118}, {cx + 21, 82}).QuadTo({cx, 100}, {cx - 21, 82});
            figure.FillPath(beard, hair);
            Path crown;
            crown.MoveTo({cx - 22, 60}).LineTo({cx - 24, 32}).LineTo({cx - 12, 46});
            crown.LineTo({cx, 26})
                .LineTo({cx + 12, 46})
                .LineTo({cx + 24, 32})
                .LineTo({cx + 22, 60});
            figure.FillPath(crown, gold);
            figure.FillCircle({cx, 50}, 4, ink);
            // The three beads repeat the tips of the crown path above and must move with them.
            figure.FillCircle({cx - 24, 32}, 3, gold);
            figure.FillCircle({cx + 24, 32}, 3, gold);
            figure.FillCircle({cx, 26}, 3, gold);
            break;
        }
    }
    // A big letter in the panel's free corner keeps the court readable in a glance.
    Glyphs::DrawFitted(figure, Card::ValueCardToString(valueOfOrder), Rect{6, 6, 26, 30}, ink,
                       style.index);
    // The panel's corner is at whole pixels (44, 40), so the casts lose nothing and the figure
    // lines up with its frame.
    c.Composite(figure, static_cast<int>(panel.x), static_cast<int>(panel.y));
}

// ---- backs -----------------------------------------------------------------------------

void Lattice(Canvas& c, Rect area, Color base) {
    c.FillRoundRect(area, 8, base);
    const Color line = base.Lighter(0.35f);
    // Each line moves sideways by the area's height, giving 45 degrees. Starting at -H, further
    // left than the area is high, leaves no bare corner. The lines overrun the area, and Back cuts
    // them off afterwards.
    for (float d = -H; d < W + H; d += 18) {
        c.StrokeLine({area.x + d, area.y}, {area.x + d + area.h, area.Bottom()}, 1.6f, line);
        c.StrokeLine({area.x + d, area.Bottom()}, {area.x + d + area.h, area.y}, 1.6f, line);
    }
}

void Stripes(Canvas& c, Rect area, Color base) {
    c.FillRoundRect(area, 8, base);
    // Same overrun as in Lattice, but in one direction and steeper: a stripe moves sideways by 0.6
    // of the height.
    for (float d = -H; d < W + H; d += 14) {
        c.StrokeLine({area.x + d, area.y}, {area.x + d + area.h * 0.6f, area.Bottom()}, 5,
                     base.Lighter(0.18f));
    }
}

void Dots(Canvas& c, Rect area, Color base) {
    c.FillRoundRect(area, 8,
                    Paint::Vertical(area.y, base.Lighter(0.1f), area.Bottom(), base.Darker(0.2f)));
    int row = 0;
    for (float y = area.y + 8; y < area.Bottom(); y += 14, ++row) {
        // Odd rows shift by 7, half the step of 14, which staggers the dots.
        for (float x = area.x + 8 + (row % 2) * 7.0f; x < area.Right(); x += 14) {
            c.FillCircle({x, y}, 3.2f, base.Lighter(0.45f));
        }
    }
}

void Medallion(Canvas& c, Rect area, Color base) {
    c.FillRoundRect(area, 8, base);
    const Vec centre = area.Centre();
    // The radii go from 126 down to 14, alternating between a stronger and a fainter tint. The
    // largest rings are wider than the area and are cut by its sides.
    for (int ring = 9; ring >= 1; --ring) {
        const float r = static_cast<float>(ring) * 14;
        c.StrokeCircle(centre, r, 3, base.Lighter(ring % 2 ? 0.3f : 0.12f));
    }
    for (int i = 0; i < 12; ++i) {
        const float a = static_cast<float>(i) * kPi / 6;
        // Twelve dots, 30 degrees apart, lie on the third ring, since 3 * 14 = 42.
        c.FillCircle(centre + Vec{std::cos(a), std::sin(a)} * 42, 6, base.Lighter(0.45f));
    }
}

void Sunburst(Canvas& c, Rect area, Color base) {
    c.FillRoundRect(area, 8, base);
    const Vec centre = area.Centre();
    // Stepping by two paints every other 15-degree wedge and leaves the base colour between them.
    // Even the flat far side of a wedge is about 198 from the centre, beyond the card's corners at
    // about 158, so the rays reach every edge.
    for (int i = 0; i < 24; i += 2) {
        const float a0 = static_cast<float>(i) * kPi / 12;
        const float a1 = a0 + kPi / 12;
        c.FillPolygon(std::array<Vec, 3>{centre, centre + Vec{std::cos(a0), std::sin(a0)} * 200,
                                         centre + Vec{std::cos(a1), std::sin(a1)} * 200},
                      base.Lighter(0.14f));
    }
}

// Art0 to Art23: one of six motifs in the number's colour, so every back differs in both.
void ArtMotif(Canvas& c, Rect area, Color base, int n) {
    c.FillRoundRect(area, 8,
                    Paint::Vertical(area.y, base.Lighter(0.2f), area.Bottom(), base.Darker(0.3f)));
    const Color light = base.Lighter(0.55f);
    const Color dark = base.Darker(0.45f);
    // Numbers six apart share a motif and differ in colour: Art1 and Art7 are both mosaics.
    switch (n % 6) {
        case 0:  // waves
            for (float y = area.y + 10; y < area.Bottom(); y += 16) {
                Path wave;
                for (float x = area.x; x <= area.Right(); x += 4) {
                    // The phase includes y, so each wave is shifted against the one above instead
                    // of repeating it.
                    wave.LineTo({x, y + 5 * std::sin((x + y) * 0.12f)});
                }
                c.StrokePath(wave, 3, light);
            }
            break;
        case 1:  // mosaic of triangles
            for (float y = area.y; y < area.Bottom(); y += 20) {
                for (float x = area.x; x < area.Right(); x += 20) {
                    // One step right or down adds 1 to the quotient and flips its parity, so light
                    // and dark alternate like a chessboard. The other half of each square shows
                    // the gradient.
                    const bool odd = static_cast<int>((x + y) / 20) % 2 != 0;
                    c.FillPolygon(std::array<Vec, 3>{Vec{x, y}, Vec{x + 20, y}, Vec{x, y + 20}},
                                  odd ? light : dark);
                }
            }
            break;
        case 2: {  // bubbles, scattered on a jittered grid so they never bunch up
            int k = 0;
            for (float y = area.y + 14; y < area.Bottom(); y += 30) {
                for (float x = area.x + 14; x < area.Right(); x += 30, ++k) {
                    // Unsigned arithmetic simply wraps, and the value depends only on k and n, so
                    // a given back looks the same every time. For Art2 the first hash is 81006,
                    // which gives offsets -3 and -2 and radius 12.
                    const auto hash =
                        static_cast<unsigned>(k * 2654435761u + static_cast<unsigned>(n) * 40503u);
                    const float jx = static_cast<float>(hash % 13) - 6;
                    const float jy = static_cast<float>((hash / 13) % 13) - 6;
                    const float r = 5 + static_cast<float>((hash / 169) % 8);
                    c.StrokeCircle({x + jx, y + jy}, r, 2.5f, light);
                    c.FillCircle({x + jx - r * 0.35f, y + jy - r * 0.35f}, r * 0.22f, light);
                }
            }
            break;
        }
        case 3:  // stars
            for (float y = area.y + 16; y < area.Bottom(); y += 32) {
                for (float x = area.x + 16; x < area.Right(); x += 32) {
                    Path star;
                    for (int k = 0; k < 10; ++k) {
                        // Ten corners, 36 degrees apart, alternate between the radii 12 and 5. The
                        // quarter turn taken off makes the first tip point up, as y grows
                        // downwards.
                        const float a = static_cast<float>(k) * kPi / 5 - kPi / 2;
                        const float r = k % 2 ? 5.0f : 12.0f;
                        star.LineTo({x + r * std::cos(a), y + r * std::sin(a)});
                    }
                    c.FillPath(star, light);
                }
            }
            break;
        case 4:  // tartan
            for (float d = area.x + 6; d < area.Right(); d += 26) {
                // The bands are see-through so that crossings come out darker: two layers of 0.6
                // cover 1 - 0.4 * 0.4 = 0.84.
                c.StrokeLine({d, area.y}, {d, area.Bottom()}, 8, dark.WithAlpha(0.6f));
                c.StrokeLine({d + 12, area.y}, {d + 12, area.Bottom()}, 2, light);
            }
            for (float d = area.y + 6; d < area.Bottom(); d += 26) {
                c.StrokeLine({area.x, d}, {area.Right(), d}, 8, dark.WithAlpha(0.6f));
                c.StrokeLine({area.x, d + 12}, {area.Right(), d + 12}, 2, light);
            }
            break;
        default: {  // spiral
            Path spiral;
            const Vec centre = area.Centre();
            for (float t = 0; t < 40; t += 0.15f) {
                // The radius grows by 3.2 a radian, so neighbouring windings lie about 20 pixels
                // apart, well clear of the stroke width of 4.
                spiral.LineTo(centre + Vec{std::cos(t), std::sin(t)} * (t * 3.2f));
            }
            c.StrokePath(spiral, 4, light);
            break;
        }
    }
}

void BackEmblem(Canvas& c, const DeckStyle& style, Color base) {
    const Vec centre = c.Centre();
    const Color rim =
        style.back == DeckStyle::BackPattern::Sunburst ? style.accent : base.Lighter(0.75f);
    c.FillCircle(centre, 30, base.Darker(0.25f));
    c.StrokeCircle(centre, 30, 3, rim);
    // The four suits around a point, the maker's mark of every design.
    const std::array<Suit, 4> suits = {Suit::Spades, Suit::Hearts, Suit::Clubs, Suit::Diamonds};
    for (int i = 0; i < 4; ++i) {
        // Starting a quarter turn back puts spades at the top, then hearts right, clubs below and
        // diamonds left.
        const float a = static_cast<float>(i) * kPi / 2 - kPi / 2;
        SuitShape::Draw(c, suits[static_cast<std::size_t>(i)],
                        centre + Vec{std::cos(a), std::sin(a)} * 14, 14, rim);
    }
}

}  // namespace

// The middle depends on the value: 8 to 10 are courts, 11 is the ace, and the rest are counted
// pips. The indices go on last so that no frame or figure can cover them.
Canvas CardPainter::Face(const DeckStyle& style, Suit suit, int valueOfOrder) {
    Canvas c(kWidth, kHeight);
    Paper(c, style);
    FaceFrame(c, style, suit);
    if (valueOfOrder >= 8 && valueOfOrder <= 10) {
        Court(c, style, suit, valueOfOrder);
    } else if (valueOfOrder == 11) {
        Ace(c, style, suit);
    } else {
        Pips(c, style, suit, PipCount(valueOfOrder));
    }
    Indices(c, style, suit, valueOfOrder);
    return c;
}

Canvas CardPainter::Back(const DeckStyle& style, std::string_view colorName) {
    Canvas c(kWidth, kHeight);
    // An unknown colour name still gives a complete back, in plain grey.
    const Color base = DeckStyle::BackColor(colorName).value_or(Color::Hex(0x555555));
    // Sunburst carries a dark shade of the colour to the card's edge with a narrow margin; the
    // other patterns sit inside a wider margin of paper.
    const bool fullBleed = style.back == DeckStyle::BackPattern::Sunburst;
    c.FillRoundRect(kCard, kRadius, fullBleed ? base.Darker(0.5f) : style.paperTop);
    const Rect area = kCard.Inset(fullBleed ? 7 : 10);
    // The pattern needs its own canvas because KeepInside works on a whole picture; used on the
    // card itself it would also erase the margin.
    Canvas pattern(kWidth, kHeight);
    using B = DeckStyle::BackPattern;
    // An Art name overrides the style's own pattern. "Art7" gives 7, which ArtMotif turns into
    // motif 1.
    if (colorName.starts_with("Art")) {
        ArtMotif(pattern, area, base, std::stoi(std::string(colorName.substr(3))));
    } else {
        switch (style.back) {
            case B::Lattice:
                Lattice(pattern, area, base);
                break;
            case B::Stripes:
                Stripes(pattern, area, base);
                break;
            case B::Dots:
                Dots(pattern, area, base);
                break;
            case B::Medallion:
                Medallion(pattern, area, base);
                break;
            case B::Sunburst:
                Sunburst(pattern, area, base);
                break;
        }
    }
    // Only the alpha of this mask matters. Its soft edge carries over to the pattern, and the
    // outline drawn later follows the same rounded area and covers the seam.
    Canvas clip(kWidth, kHeight);
    clip.FillRoundRect(area, 8, colors::White);
    pattern.KeepInside(clip);
    c.Composite(pattern, 0, 0);
    if (fullBleed) {
        c.StrokeRoundRect(area, 8, 2.5f, style.accent);
    } else {
        c.StrokeRoundRect(area, 8, 1.5f, base.Darker(0.3f));
    }
    BackEmblem(c, style, base);
    c.StrokeRoundRect(kCard.Inset(0.5f), kRadius, 1.6f, style.border);
    return c;
}

Canvas CardPainter::Preview(const DeckStyle& style, std::string_view colorName) {
    Canvas c(kPreviewSize, kPreviewSize);
    const Canvas back = Back(style, colorName);
    // Spades with 11 takes the branch with the crest, so the preview shows the accent colour even
    // for a style with a plain frame.
    const Canvas face = Face(style, Suit::Spades, 11);
    // The back stands out to the left so its colour and pattern show beside the face.
    const float scale = 0.78f;
    c.Draw(back, {86, 130}, scale, -0.2f);
    // Drawn second, so the face overlaps the back. The opposite angles, about 11 and 9 degrees,
    // spread the two like a fan.
    c.Draw(face, {168, 132}, scale, 0.16f);
    return c;
}

}  // namespace truco::art
