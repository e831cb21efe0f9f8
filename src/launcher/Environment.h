// A process environment held as a value: the one the player started the launcher with,
// which the companion and the dialogs get unchanged, and the game's, which adds what the
// launcher chose for it.
#pragma once

#include <optional>
#include <string>
#include <vector>

// The strings as execve takes them: pointers with a null at the end, valid while the
// strings live unchanged.
std::vector<char*> ExecPointers(const std::vector<std::string>& strings);

class Environment {
  public:
    // This process's environment as it is now.
    static Environment OfThisProcess();

    // The value of a variable, if it is set (it may be empty).
    std::optional<std::string> Get(const std::string& name) const;
    // The value, when it is set and not empty.
    std::optional<std::string> GetNonEmpty(const std::string& name) const;
    void Set(const std::string& name, const std::string& value);

    // NAME=value strings with a null at the end, for execve; valid while this lives
    // unchanged.
    std::vector<char*> ForExec() const;

  private:
    std::vector<std::string> Entries;
};
