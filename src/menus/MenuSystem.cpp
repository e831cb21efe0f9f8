// The menu engine: building the item tree and moving the cursor through it.
#include "menus/MenuSystem.h"

TMenu::TMenu(TMenu* parent, const std::string& caption) : Caption(caption), Parent(parent) {}

TMenu* TMenu::AddItem(const std::string& caption, TMenuLock locked) {
    for (std::int32_t slot = 1; slot <= MenuSlots; ++slot) {
        std::unique_ptr<TMenu>& entry = Items[slot - 1];
        if (!entry) {
            entry = std::make_unique<TMenu>(this, caption);
            entry->Index = slot;
            entry->Locked = locked;
            return entry.get();
        }
    }
    Unlinked.push_back(std::make_unique<TMenu>(this, caption));
    Unlinked.back()->Locked = locked;
    return Unlinked.back().get();
}

TMenu* TMenu::Item(std::int32_t slot) const {
    if (slot < 1 || slot > MenuSlots) {
        return nullptr;
    }
    return Items[slot - 1].get();
}

TMenus::TMenus() : Root(std::make_unique<TMenu>(nullptr, "")) {}

void TMenus::Initialise() {
    BuildTree();
    Current = Root->Item(1);
}

// The slot of Current in the menu on show, found by identity; 0 when it is not there
// (Current is the root, which only happens inside ItemChosen).
static std::int32_t SlotOf(const TMenu* item) {
    if (item == nullptr || item->Parent == nullptr) {
        return 0;
    }
    for (std::int32_t slot = 1; slot <= MenuSlots; ++slot) {
        if (item->Parent->Item(slot) == item) {
            return slot;
        }
    }
    return 0;
}

bool TMenus::SelectNext() {
    const std::int32_t slot = SlotOf(Current);
    if (slot == 0 || slot == MenuSlots) {
        return false;
    }
    TMenu* const next = Current->Parent->Item(slot + 1);
    if (next == nullptr) {
        return false;
    }
    Current = next;
    return true;
}

bool TMenus::SelectPrevious() {
    const std::int32_t slot = SlotOf(Current);
    if (slot <= 1) {
        return false;
    }
    Current = Current->Parent->Item(slot - 1);
    return true;
}

bool TMenus::Choose() {
    if (Current == nullptr) {
        return false;
    }
    TMenu* const chosen = Current;
    ItemChosen(chosen);
    // ItemChosen may have moved the cursor (GoUp); descend from where it is now.
    TMenu* const first = Current->Item(1);
    if (first != nullptr) {
        Current = first;
    }
    return Current != chosen;
}

bool TMenus::Back() {
    if (Current == nullptr) {
        return false;
    }
    TMenu* const parent = Current->Parent;
    if (parent == nullptr || parent == Root.get() || parent->Locked != MenuUnlocked) {
        return false;
    }
    Current = parent;
    return true;
}

bool TMenus::GoUp() {
    // Never above the root: a cursor with no item would leave nothing to show.
    if (Current != nullptr && Current->Parent != nullptr) {
        Current = Current->Parent;
    }
    return true;
}

void TMenus::DrawItems() {
    if (Current == nullptr || Current->Parent == nullptr) {
        return;
    }
    for (std::int32_t slot = 1; slot <= MenuSlots; ++slot) {
        TMenu* const item = Current->Parent->Item(slot);
        if (item == nullptr) {
            break;
        }
        DrawItem(item);
    }
}
