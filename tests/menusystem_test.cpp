// The menu engine on a small tree of its own: cursor moves at the edges, locked submenus,
// choosing into submenus and jumping out of them, the full item.
#include "menus/MenuSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// root
//   One: One.1, One.2 (One.2 holds Jump, whose choice calls GoUp three times)
//   Locked (locked): Locked.1
//   Full: Full.1 to Full.10
//   Page: one item with an empty caption
//   Leaf
class TTestMenus : public TMenus {
  public:
    // Initialise runs here, not in a base constructor, because a virtual call made while the base
    // is under construction would not reach the BuildTree override below.
    TTestMenus() { Initialise(); }

    // Captions in the order ItemChosen received them. Each is recorded before the handler moves
    // the cursor.
    std::vector<std::string> Chosen;
    // Grows with each DrawItems call, so a test that draws twice clears it in between.
    std::vector<std::string> Drawn;

    // Gives the first match in depth-first order, or null if there is none, so a caption used
    // twice only ever finds its earlier item.
    TMenu* Find(const std::string& caption) const { return Find(Root.get(), caption); }

  protected:
    // The order of the calls fixes the slots, One in 1 to Leaf in 5, and the navigation table
    // relies on these neighbours.
    void BuildTree() override {
        Root->Caption = "root";
        TMenu* const one = Root->AddItem("One", MenuUnlocked);
        one->AddItem("One.1", MenuUnlocked);
        one->AddItem("One.2", MenuUnlocked)->AddItem("Jump", MenuUnlocked);
        // The lock sits on the submenu, not on its child: Back from Locked.1 is refused although
        // Locked.1 itself is unlocked.
        Root->AddItem("Locked", MenuLocked)->AddItem("Locked.1", MenuUnlocked);
        TMenu* const full = Root->AddItem("Full", MenuUnlocked);
        // Fills every slot, so that Full.10 has no slot after it and tests the upper edge.
        for (int i = 1; i <= MenuSlots; ++i) {
            full->AddItem("Full." + std::to_string(i), MenuUnlocked);
        }
        Root->AddItem("Page", MenuUnlocked)->AddItem("", MenuUnlocked);
        Root->AddItem("Leaf", MenuUnlocked);
    }
    void ItemChosen(TMenu* item) override {
        Chosen.push_back(item->Caption);
        // From Jump the calls climb past One.2 and One to the root. Choose then descends to the
        // root's first item, which is why the table expects One and not One.1.
        if (item->Caption == "Jump") {
            GoUp();
            GoUp();
            GoUp();
        }
    }
    void DrawItem(TMenu* item) override { Drawn.push_back(item->Caption); }

  private:
    static TMenu* Find(TMenu* from, const std::string& caption) {
        if (from->Caption == caption) {
            return from;
        }
        for (int slot = 1; slot <= MenuSlots; ++slot) {
            TMenu* const child = from->Item(slot);
            // Slots fill from 1 without gaps, so the first empty one ends the children.
            if (child == nullptr) {
                break;
            }
            if (TMenu* const found = Find(child, caption)) {
                return found;
            }
        }
        return nullptr;
    }
};

// One row of the table: Start and Expected are captions resolved through Find, and Changed is the
// result the operation must return.
struct NavigationCase {
    const char* Name;
    const char* Start;
    std::function<bool(TMenus&)> Operation;
    const char* Expected;
    bool Changed;
    std::vector<std::string> Chosen;
};

const auto Next = [](TMenus& m) { return m.SelectNext(); };
const auto Previous = [](TMenus& m) { return m.SelectPrevious(); };
const auto Choose = [](TMenus& m) { return m.Choose(); };
const auto Back = [](TMenus& m) { return m.Back(); };
const auto Up = [](TMenus& m) { return m.GoUp(); };

} // namespace

TEST(MenuSystem, StartsOnTheFirstTopLevelItem) {
    TTestMenus menus;
    ASSERT_NE(menus.Current, nullptr);
    EXPECT_EQ(menus.Current->Caption, "One");
    EXPECT_EQ(menus.Current->Index, 1);
    EXPECT_EQ(menus.Current->Parent, menus.Root.get());
}

TEST(MenuSystem, NavigationTable) {
    // A leaf's choice is still reported in Chosen although Choose returns false, since the cursor
    // stays where it was.
    const std::vector<NavigationCase> cases = {
        {"next moves on", "One", Next, "Locked", true, {}},
        {"next on the last item", "Leaf", Next, "Leaf", false, {}},
        {"next on slot 10", "Full.10", Next, "Full.10", false, {}},
        {"next into slot 10", "Full.9", Next, "Full.10", true, {}},
        {"previous on the first item", "Full.1", Previous, "Full.1", false, {}},
        {"previous moves back", "Locked", Previous, "One", true, {}},
        {"back at the top level", "Leaf", Back, "Leaf", false, {}},
        {"back in a locked submenu", "Locked.1", Back, "Locked.1", false, {}},
        {"back in a submenu", "One.2", Back, "One", true, {}},
        {"back from a page", "", Back, "Page", true, {}},
        {"choose a leaf", "Leaf", Choose, "Leaf", false, {"Leaf"}},
        {"choose into a submenu", "One", Choose, "One.1", true, {"One"}},
        {"choose into a locked one", "Locked", Choose, "Locked.1", true, {"Locked"}},
        {"three GoUp then descend", "Jump", Choose, "One", true, {"Jump"}},
        {"GoUp without checks", "Locked.1", Up, "Locked", true, {}},
    };
    for (const NavigationCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh tree for each row keeps the cursor and the recorded choices of one from reaching
        // the next.
        TTestMenus menus;
        menus.Current = menus.Find(c.Start);
        ASSERT_NE(menus.Current, nullptr);
        EXPECT_EQ(c.Operation(menus), c.Changed);
        ASSERT_NE(menus.Current, nullptr);
        EXPECT_EQ(menus.Current, menus.Find(c.Expected)) << menus.Current->Caption;
        EXPECT_EQ(menus.Chosen, c.Chosen);
    }
}

TEST(MenuSystem, NavigationIsFoundByIdentityNotCaption) {
    // Two siblings with the same caption: the cursor must still move from the second.
    TTestMenus menus;
    TMenu* const leaf = menus.Find("Leaf");
    TMenu* const twin = menus.Root->AddItem("Leaf", MenuUnlocked);
    ASSERT_NE(twin, nullptr);
    // Set directly, because Find would return the first Leaf. Matching by caption would take the
    // cursor to be in slot 5, and SelectPrevious would land on Page in slot 4 instead of on leaf.
    menus.Current = twin;
    EXPECT_TRUE(menus.SelectPrevious());
    EXPECT_EQ(menus.Current, leaf);
    EXPECT_TRUE(menus.SelectNext());
    EXPECT_EQ(menus.Current, twin);
}

TEST(MenuSystem, AddItemFillsSlotsInOrderAndLinksNoEleventh) {
    TMenu parent(nullptr, "parent");
    for (int slot = 1; slot <= MenuSlots; ++slot) {
        TMenu* const child = parent.AddItem("item", slot == 3 ? MenuLocked : MenuUnlocked);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->Index, slot);
        EXPECT_EQ(child->Parent, &parent);
        EXPECT_EQ(parent.Item(slot), child);
    }
    EXPECT_EQ(parent.Item(3)->Locked, MenuLocked);
    // The pointers are kept to show later that the refused item replaced none of the ten.
    std::vector<const TMenu*> before;
    for (int slot = 1; slot <= MenuSlots; ++slot) {
        before.push_back(parent.Item(slot));
    }
    // A builder that chains on the refused item follows no null and changes nothing.
    TMenu* const eleventh = parent.AddItem("eleventh", MenuUnlocked);
    ASSERT_NE(eleventh, nullptr);
    eleventh->AddItem("below the eleventh", MenuUnlocked)->AddItem("further below", MenuUnlocked);
    // Real slots count from 1, so index 0 marks an item that has no place in its parent.
    EXPECT_EQ(eleventh->Index, 0);
    for (int slot = 1; slot <= MenuSlots; ++slot) {
        EXPECT_EQ(parent.Item(slot), before[slot - 1]);
        // The chained items must not have ended up under an accepted one either.
        EXPECT_EQ(parent.Item(slot)->Item(1), nullptr);
    }
    EXPECT_EQ(parent.Item(0), nullptr);
    EXPECT_EQ(parent.Item(MenuSlots + 1), nullptr);
}

TEST(MenuSystem, DrawItemsDrawsTheMenuOnShowInSlotOrder) {
    TTestMenus menus;
    menus.DrawItems();
    EXPECT_EQ(menus.Drawn, (std::vector<std::string>{"One", "Locked", "Full", "Page", "Leaf"}));

    // A page is a submenu with one empty caption: drawn once.
    menus.Drawn.clear();
    // The menu on show is the parent of the current item, so the cursor goes on the page's child,
    // not on Page itself.
    menus.Current = menus.Find("Page")->Item(1);
    menus.DrawItems();
    EXPECT_EQ(menus.Drawn, (std::vector<std::string>{""}));

    menus.Drawn.clear();
    menus.Current = menus.Find("Full.4");
    menus.DrawItems();
    // Drawing starts at slot 1 wherever the cursor is: from Full.4 all ten items are drawn, not
    // just the seven from there on.
    EXPECT_EQ(menus.Drawn.size(), static_cast<size_t>(MenuSlots));
    EXPECT_EQ(menus.Drawn.back(), "Full.10");
}
