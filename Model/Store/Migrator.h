#pragma once

// Bringing a scenario of an older format version (1 to 6) up to the current version 7, on the
// decoded records in memory. The steps change dashboard widgets and items only, never a
// modification time, so a migrated copy does not look newer to the merge of two copies. No step
// fails: what cannot be migrated stays as it was.
//
// Version 4 has no step of its own; a scenario of version 4 runs what one of version 3 runs.
// Step 2 runs before steps 5 and 6, which look widgets up by their current kind names, and step 3
// before step 7, because step 3 reads the links of stocks that step 7 clears.

#include "Model/Store/Scenario.h"

#include <cstdint>
#include <string>
#include <unordered_map>

namespace tallyfern {

namespace Migrator {

inline constexpr std::int64_t currentVersion = Scenario::kCurrentVersion;

// Runs the steps the scenario's version calls for and sets the version to 7; a scenario above
// version 6 is left as it is.
void migrate(Scenario& scenario);

// Widget kinds renamed after version 1 (old → current); built once, safe from any thread.
[[nodiscard]] const std::unordered_map<std::string, std::string>& widgetKindRenames();

// Renames widget kinds.
void migrateToV2(Scenario& scenario);
// Gives items without a payment category the one their subtype suggests.
void migrateToV3(Scenario& scenario);
// Moves widget sizes to the current size names.
void migrateToV6(Scenario& scenario);
// Clears the links of every item that is not a contribution, savings plan or withdrawal.
void migrateToV7(Scenario& scenario);

} // namespace Migrator

// The step to version 5: settings that older versions kept as JSON text in a widget's `config`
// become the widget's own fields.
namespace MigratorV5 {

void migrate(Scenario& scenario);
void migrateWidget(DashboardWidget& widget);

} // namespace MigratorV5

} // namespace tallyfern
