// A small reusable menu engine: a tree of captioned items and a cursor that moves in
// answer to navigation commands. It knows nothing of screens, keys or drawing.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

constexpr int MenuSlots = 10;

// Whether Back may leave an item's submenu, as the item's byte.
enum TMenuLock : std::uint8_t {
    MenuUnlocked = 0,
    MenuLocked = 1, // Back refuses to leave the item's submenu
};

class TMenu {
  public:
    TMenu(TMenu* parent, const std::string& caption);

    std::string Caption;
    std::int32_t Index = 0; // slot 1 to 10 in the parent's Items; 0 for the root
    TMenu* Parent = nullptr;
    std::array<std::unique_ptr<TMenu>, MenuSlots> Items; // slot k is Items[k - 1]
    TMenuLock Locked = MenuUnlocked;

    // The new child in the lowest empty slot. When all ten are taken the child is made but
    // linked nowhere (Index 0), so that a builder chaining on the result, as in
    // AddItem(...)->AddItem(...), never follows a null item and changes nothing.
    TMenu* AddItem(const std::string& caption, TMenuLock locked);
    TMenu* Item(std::int32_t slot) const; // 1-based; nullptr when empty or out of range

  private:
    // Children a full item refused, kept only so that they live as long as the tree.
    std::vector<std::unique_ptr<TMenu>> Unlinked;
};

class TMenus {
  public:
    TMenus();
    TMenus(const TMenus&) = delete;
    TMenus& operator=(const TMenus&) = delete;
    virtual ~TMenus() = default;

    std::unique_ptr<TMenu> Root;
    TMenu* Current = nullptr;

    // Builds the tree (BuildTree) and selects the first top-level item. Derived classes
    // call it from their constructor, since a base constructor cannot reach overrides.
    void Initialise();

    bool SelectNext();
    bool SelectPrevious();
    bool Choose();
    bool Back();
    bool GoUp();
    void DrawItems();

  protected:
    virtual void BuildTree() = 0;
    virtual void ItemChosen(TMenu* item) = 0;
    virtual void DrawItem(TMenu* item) = 0;
};
