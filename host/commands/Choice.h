#pragma once
#include <string>
#include <utility>
#include <vector>

#include <CLI/CLI.hpp>

namespace ebomhost {

// An option whose value is one of a few names: CLI11 checks the name once and the
// option keeps the value it names in `value` (and the name as given in `name`).
template <typename Value>
CLI::Option* AddChoice(CLI::App& command, const std::string& option, std::string& name, Value& value,
                       std::vector<std::pair<std::string, Value>> choices, const std::string& description) {
  std::vector<std::string> names;
  for (const auto& choice : choices) names.push_back(choice.first);
  return command.add_option(option, name, description)
      ->check(CLI::IsMember(names))
      ->each([&value, choices = std::move(choices)](const std::string& given) {
        for (const auto& choice : choices)
          if (choice.first == given) value = choice.second;
      });
}

}  // namespace ebomhost
