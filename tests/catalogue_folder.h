// What most whole runs start from: a scratch folder that holds the
// catalogue k.txt and the query file poisk.dat, and the options of a run
// under one fault of the shim.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/program_run.h"
#include "tests/temp_dir.h"

namespace testing_support {

class CatalogueFolder : public TempDir {
 public:
  explicit CatalogueFolder(const std::string& catalogue, const std::string& queries = "") {
    write("k.txt", catalogue);
    write("poisk.dat", queries);
  }
};

// The options with the fault's environment put in; none where the shim
// cannot give it in this build (fault_environment).
inline std::optional<RunOptions> under_fault(const std::string& fault, RunOptions options = {}) {
  std::optional<std::vector<std::string>> environment = fault_environment(fault);
  if (!environment) return std::nullopt;
  options.environment = std::move(*environment);
  return options;
}

}  // namespace testing_support
