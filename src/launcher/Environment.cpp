// Environment variables as a value.
#include "launcher/Environment.h"

extern char** environ;

namespace {

// The size test keeps the index for '=' inside the entry, and the '=' test keeps PATH from
// matching PATHEXT=x.
bool Names(const std::string& entry, const std::string& name) {
    return entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 &&
           entry[name.size()] == '=';
}

std::string EntryOf(const std::string& name, const std::string& value) {
    std::string entry = name;
    entry += '=';
    entry += value;
    return entry;
}

} // namespace

std::vector<char*> ExecPointers(const std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    pointers.reserve(strings.size() + 1);
    for (const std::string& s : strings) {
        // execve's signature wants pointers to non-const char but does not write through them, so
        // the cast is only for the type.
        pointers.push_back(const_cast<char*>(s.c_str()));
    }
    pointers.push_back(nullptr);
    return pointers;
}

Environment Environment::OfThisProcess() {
    Environment environment;
    // environ itself can be null, after clearenv for instance.
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        environment.Entries.emplace_back(*entry);
    }
    return environment;
}

std::optional<std::string> Environment::Get(const std::string& name) const {
    for (const std::string& entry : Entries) {
        if (Names(entry, name)) {
            // Cuts after the first '=' only, so A=b=c gives b=c for A.
            return entry.substr(name.size() + 1);
        }
    }
    return std::nullopt;
}

std::optional<std::string> Environment::GetNonEmpty(const std::string& name) const {
    std::optional<std::string> value = Get(name);
    if (value && value->empty()) {
        value.reset();
    }
    return value;
}

// Replaces the first match, the same entry Get finds, or else appends. Either way, pointers taken
// earlier with ForExec may no longer be valid.
void Environment::Set(const std::string& name, const std::string& value) {
    for (std::string& entry : Entries) {
        if (Names(entry, name)) {
            entry = EntryOf(name, value);
            return;
        }
    }
    Entries.push_back(EntryOf(name, value));
}

std::vector<char*> Environment::ForExec() const {
    return ExecPointers(Entries);
}
