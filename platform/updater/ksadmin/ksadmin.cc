/*
 * Parses a ksadmin command line and appends one JSON line to a ticket store. Main reads and checks
 * the arguments completely before it touches the file system, so a refused command line creates
 * nothing. It then builds the record, has PrepareFolder make the folder, and writes the line.
 * Failures leave through Usage, which prints the problem and supplies the exit status.
 */
#include "platform/updater/ksadmin/ksadmin.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/base/scoped_fd.h"

namespace updater::ksadmin {
namespace {

namespace fs = std::filesystem;

// Options that take the next argument as their value.
const std::set<std::string>& ValueOptions() {
  static const std::set<std::string> options = {
      "--productid", "--version",  "--version-key", "--version-path", "--tag",
      "--tag-key",   "--tag-path", "--brand-path",  "--brand-key",    "--xcpath",
  };
  return options;
}

int Usage(std::ostream& err, const std::string& problem) {
  err << "ksadmin: " << problem << "\n";
  return 1;
}

// Makes the store's folder and its missing parents, refusing links on the way.
bool PrepareFolder(const fs::path& folder) {
  // Goes down one part at a time: for /a/b it handles /, /a and /a/b. EEXIST is fine, but lstat
  // must then find a real folder, so a link or a file in the path ends the walk.
  fs::path current;
  for (const fs::path& part : folder) {
    current /= part;
    if (mkdir(current.c_str(), 0755) != 0 && errno != EEXIST)
      return false;
    struct stat info;
    if (lstat(current.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
      return false;
  }
  return true;
}

}  // namespace

int Main(const std::vector<std::string>& args, const Stores& stores, std::ostream& err) {
  bool registering = false;
  bool system = false;
  std::map<std::string, std::string> values;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--register") {
      registering = true;
    } else if (arg == "--system-store") {
      system = true;
    } else if (arg == "--user-store") {
      system = false;
    } else if (ValueOptions().count(arg) == 1) {
      if (i + 1 == args.size())
        return Usage(err, arg + " needs a value");
      // The name is stored without its two dashes. The next argument is taken whatever it looks
      // like, even another option, and a repeated option keeps its last value.
      values[arg.substr(2)] = args[++i];
    } else {
      return Usage(err, "unknown argument " + arg);
    }
  }
  if (!registering)
    return Usage(err, "nothing to do without --register");
  // A missing product id and an empty one are refused alike.
  if (values["productid"].empty())
    return Usage(err, "--register needs --productid");
  if (system && geteuid() != 0)
    return Usage(err, "the system store needs root");

  const fs::path folder = system ? stores.system : stores.user;
  nlohmann::json record = {{"args", args}, {"uid", geteuid()}};
  // No option is called args or uid, so these values cannot overwrite the two fields set above.
  for (const auto& [name, value] : values)
    record[name] = value;
  // Indent -1 keeps the record on one line, and newlines inside strings are escaped, so one line
  // stays one record. Bytes that are not UTF-8 are replaced; the default handler would throw.
  const std::string line =
      record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  base::ScopedFD store;
  if (!folder.empty() && PrepareFolder(folder)) {
    // O_APPEND puts the record after the existing ones, and O_NOFOLLOW refuses a store file that
    // is itself a link.
    store.reset(open((folder / kTicketStoreFile).c_str(),
                     O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644));
  }
  // A short write counts as a failure too.
  if (!store.is_valid() ||
      write(store.get(), line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
    return Usage(
        err, "cannot write the ticket store in " + folder.string() + ": " + std::strerror(errno));
  }
  return 0;
}

}  // namespace updater::ksadmin
