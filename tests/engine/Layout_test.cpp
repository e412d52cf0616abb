/*
 * Checks where the engine puts children in rows, grids and scrolled lists, by the rectangles and
 * draw commands of a built frame. The fixture loads one scene, and each test then adds templates
 * to a container of that scene. Positions come from the layout done while a frame is built, so the
 * fixture's rectangle helper builds one before it reads.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "EngineTestKit.h"

namespace {

using enginetest::EngineTest;

class LayoutTest : public EngineTest {
  protected:
    LayoutTest() {
        engine.LoadScene(6);
        Record("RowClicked");
        Record("ClickCard");
    }
    engine::GameObject& Get(const char* name) { return *engine.Find(name); }
    // Layout runs while the frame is built, so a change made just before, such as a removal,
    // already counts in the rectangle returned.
    engine::RectF Rect(engine::GameObject& o) {
        engine.BuildFrame();
        return o.WorldRect();
    }
};

TEST_F(LayoutTest, AHorizontalGroupLinesTheCardsUpCentredAndReflowsOnRemoval) {
    engine::GameObject& hand = Get("PanelHand");
    std::vector<engine::GameObject*> cards;
    for (const char* name : {"CQ", "H4", "S7"}) {
        cards.push_back(&engine.Instantiate("Card", hand));
        cards.back()->SetName(name);
    }
    // Three cards of 100 with gaps of 10 make 320, centred in the 600 wide panel at x 340..940.
    EXPECT_FLOAT_EQ(Rect(*cards[0]).x, 480);
    EXPECT_FLOAT_EQ(Rect(*cards[1]).x, 590);
    EXPECT_FLOAT_EQ(Rect(*cards[2]).x, 700);
    EXPECT_FLOAT_EQ(Rect(*cards[0]).y, 25) << "centred in the 200 high panel";

    engine.Destroy(*cards[1]);
    // Two cards and one gap make 210, so the row starts at 340 + (600 - 210) / 2 = 535.
    EXPECT_FLOAT_EQ(Rect(*cards[0]).x, 535);
    EXPECT_FLOAT_EQ(Rect(*cards[2]).x, 645);
    cards[2]->SetActive(false);
    EXPECT_FLOAT_EQ(Rect(*cards[0]).x, 590) << "hidden children take no place";
}

TEST_F(LayoutTest, AGridFillsRowsOfCells) {
    engine::GameObject& store = Get("PanelStore");
    std::vector<engine::GameObject*> items;
    for (int i = 0; i < 5; ++i) {
        items.push_back(&engine.Instantiate("Card", store));
    }
    // Three columns of 100 fit 330; the panel's top-left corner is at (175, 560).
    engine::RectF first = Rect(*items[0]);
    EXPECT_FLOAT_EQ(first.x, 175);
    EXPECT_FLOAT_EQ(first.y + first.h, 560);
    // The third cell starts two steps of 110 to the right, 175 + 220 = 395, and the fourth wraps
    // to the next row, whose top is 560 - 110 = 450.
    EXPECT_FLOAT_EQ(Rect(*items[2]).x, 395);
    EXPECT_FLOAT_EQ(Rect(*items[3]).x, 175);
    EXPECT_FLOAT_EQ(Rect(*items[3]).y + 100, 450);
    EXPECT_EQ(items[4]->rect.size, (engine::Vec2{100, 100})) << "cells set the size";
}

TEST_F(LayoutTest, GridsWithoutACellWidthOrWithHugeColumnCountsStillPlaceEveryCell) {
    engine::GameObject& store = Get("PanelStore");
    for (int i = 0; i < 5; ++i) {
        engine.Instantiate("Card", store);
    }
    struct Case {
        const char* what;
        engine::Vec2 cellSize;
        engine::Vec2 spacing;
        int columns;
    };
    // In the first two cases cell and spacing add up to 0 across, 10 - 10 in the second, so a
    // column count got by dividing the width by that sum would not be finite.
    const Case cases[] = {
        {"zero cells, no spacing", {0, 0}, {0, 0}, 0},
        {"cells cancelled by spacing", {10, 10}, {-10, 0}, 0},
        {"the most columns there are", {100, 100}, {10, 10}, 2147483647},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::LayoutGroupPart& grid = *store.Layout();
        grid.cellSize = c.cellSize;
        grid.spacing = c.spacing;
        grid.columns = c.columns;
        engine.BuildFrame();
        for (engine::GameObject* item : store.Children()) {
            EXPECT_TRUE(std::isfinite(item->rect.position.x) &&
                        std::isfinite(item->rect.position.y));
        }
    }
}

TEST_F(LayoutTest, AScrolledListClipsItsRowsAndScrollsWithinItsContent) {
    engine::GameObject& content = Get("Content");
    for (int i = 0; i < 10; ++i) {
        engine.Instantiate("Row", content).SetName("Row" + std::to_string(i));
    }
    engine.BuildFrame();
    EXPECT_FLOAT_EQ(content.rect.size.y, 500) << "the content fits its ten rows";
    EXPECT_TRUE(screen.Click("Row0"));
    // Row 6 lies below the 200 high view: a touch there hits nothing.
    engine::RectF row6 = engine.Canvas().ToScreen(Rect(Get("Row6")));
    EXPECT_FALSE(engine.ClickAt(row6.x + 5, row6.y + 5));

    engine::GameObject& view = Get("ScrollLeaderboard");
    // The scroll is asked for on a row yet moves the view around it; 4 steps give 200, so one is
    // 50. The view then covers 200 to 400 of the content, where Row6 starts at 300.
    EXPECT_TRUE(engine.Scroll(Get("Row0"), 4));
    EXPECT_FLOAT_EQ(view.Scroll()->offset, 200);
    row6 = engine.Canvas().ToScreen(Rect(Get("Row6")));
    EXPECT_TRUE(engine.ClickAt(row6.x + 5, row6.y + 5));
    EXPECT_EQ(calls.back(), "RowClicked(Row6,Row6)");

    // Content of 500 in a view of 200 leaves 300 to scroll, and the offset is held to 0..300 both
    // ways.
    engine.Scroll(view, 100);
    EXPECT_FLOAT_EQ(view.Scroll()->offset, 300) << "no further than the last row";
    engine.Scroll(view, -100);
    EXPECT_FLOAT_EQ(view.Scroll()->offset, 0);

    // What is drawn is cut to the view.
    engine::RectF viewOnScreen = engine.Canvas().ToScreen(Rect(view));
    for (const auto& cmd : engine.BuildFrame()) {
        if (cmd.source != nullptr && cmd.source->Parent() == &content) {
            EXPECT_TRUE(cmd.clipped);
            EXPECT_EQ(cmd.clip, viewOnScreen);
        }
    }
}

}  // namespace
