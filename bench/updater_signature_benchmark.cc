// The updater bundle's two signature checks, CheckUpdaterSignature (the launcher's) and
// VerifyUpdaterBundleSignature (the privileged helper's), against sha256sum reading the same files,
// on one signed bundle of 256 MiB in 2,000 files. Prints each check's time over sha256sum's.
//
// The bundle lives in a fresh folder under $TMPDIR (or /tmp). Run:
// build/bench/updater_signature_benchmark
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "chrome/updater/launcher/launcher.h"
#include "chrome/updater/privileged_helper/setup_system_updater.h"
#include "platform/base/scoped_temp_dir.h"
#include "platform/mac/security/code_signing.h"
#include "platform/mac/security/trust_anchors.h"
#include "tests/tools/codesign/code_signer.h"
#include "tests/tools/codesign/test_pki.h"
#include "velmora/product_settings.h"

// Declared by hand because POSIX leaves this to the program; posix_spawnp needs it to pass the
// environment on.
extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 2000;
constexpr size_t kTotalBytes = 256u << 20;

// Throws on failure, because the constructor that calls it has no other way to report that the
// bundle is unusable.
void Sign(const fs::path& path, const std::string& identifier,
          const codesign_testing::SigningIdentity& identity) {
  std::string error;
  if (!codesign_testing::SignCode(path.string(), identifier, identity, &error))
    throw std::runtime_error(error);
}

// A signed VelmoraUpdater.app of kTotalBytes in kFiles files, as the updater ships: an executable,
// the shim bundle with ksadmin, and resources spread over folders. Pseudo-random content, so that no
// layer can shortcut the reads.
class SignedBundle {
 public:
  // The steps build on each other: the test root becomes the anchor, the files are written, the
  // code is signed from the inside out, and the finished bundle is listed.
  SignedBundle() {
    if (!temp_.CreateUniqueTempDir())
      throw std::runtime_error("no temporary folder");
    const codesign_testing::TestPki& pki =
        codesign_testing::SharedTestPki(velmora::settings::kCodeSigningTeamId);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before its path is handed over.
    std::ofstream(temp_.GetPath() / "anchors.pem")
        << codesign_testing::CertificatePem(pki.root.certificate.get());
    security::SetTrustedAnchorsPathForTesting((temp_.GetPath() / "anchors.pem").string());

    bundle_ = temp_.GetPath() / "VelmoraUpdater.app";
    const fs::path shim = bundle_ / "Contents/Helpers/VelmoraSoftwareUpdate.bundle";
    // The main executable has to stay first, since files[0] is signed by itself below.
    std::vector<fs::path> files = {bundle_ / "Contents/MacOS/VelmoraUpdater",
                                   bundle_ / "Contents/Helpers/launcher",
                                   shim / "Contents/Helpers/ksadmin", shim / "Contents/Info.plist",
                                   bundle_ / "Contents/Info.plist"};
    // Fills up to 2,000 files with numbers 5 to 1999 over 40 folders; number 45, for example,
    // becomes part5/resource45.pak.
    for (int i = static_cast<int>(files.size()); i < kFiles; ++i) {
      files.push_back(bundle_ / "Contents/Resources" / ("part" + std::to_string(i % 40)) /
                      ("resource" + std::to_string(i) + ".pak"));
    }
    // A xorshift generator needs a non-zero start, as zero would stay zero. The fixed start gives
    // the same content in each run, and the state carries on from file to file, so contents
    // differ.
    uint64_t state = 0x9e3779b97f4a7c15ull;
    // Rounded up to whole 8-byte words: 268,435,456 / 2,000 is 134,217 bytes, which needs 16,778
    // words or 134,224 bytes.
    std::vector<uint64_t> block((kTotalBytes / kFiles + 7) / 8);
    for (size_t i = 0; i < files.size(); ++i) {
      for (uint64_t& word : block) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        word = state;
      }
      // The last file takes what the division left over: 134,217 + 1,456 = 135,673 bytes. That is
      // more than one block, so the loop below writes it in two chunks, 134,224 and 1,449 bytes.
      const size_t size = i + 1 == files.size() ? kTotalBytes - (kTotalBytes / kFiles) * i
                                                : kTotalBytes / kFiles;
      fs::create_directories(files[i].parent_path());
      std::ofstream out(files[i], std::ios::binary);
      for (size_t written = 0; written < size;) {
        const size_t chunk = std::min(size - written, block.size() * 8);
        out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(chunk));
        written += chunk;
      }
    }
    // Nested code is signed before the bundle around it, because the outer signature covers the
    // inner one and a later change inside would break it.
    Sign(shim, "com.Velmora.VelmoraSoftwareUpdate", pki.team);
    Sign(files[0], "com.Velmora.VelmoraUpdater", pki.team);
    Sign(bundle_, "com.Velmora.VelmoraUpdater", pki.team);
    // Listed after signing, so that sha256sum also reads the files that signing added.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(bundle_)) {
      if (entry.is_regular_file())
        files_.push_back(entry.path().string());
    }
  }
  // Drops the process-wide override while the anchor file still exists; temp_ is destroyed after
  // this body.
  ~SignedBundle() { security::SetTrustedAnchorsPathForTesting(std::nullopt); }

  const fs::path& bundle() const { return bundle_; }
  const std::vector<std::string>& files() const { return files_; }

 private:
  base::ScopedTempDir temp_;
  fs::path bundle_;
  std::vector<std::string> files_;
};

// Built on the first call and shared by all three benchmarks, so they read the same files.
const SignedBundle& Bundle() {
  static const SignedBundle* bundle = new SignedBundle;
  return *bundle;
}

void BM_CheckUpdaterSignature(benchmark::State& state) {
  const std::string bundle = Bundle().bundle().string();
  for (auto _ : state) {
    // A new code object in each pass keeps results stored in an earlier object out of the timing.
    // The scoped owner below releases it, also on the early return.
    security::SecStaticCodeRef code = nullptr;
    if (security::SecStaticCodeCreateWithPath(bundle, security::kSecCSDefaultFlags, &code) != 0) {
      state.SkipWithError("no code object");
      return;
    }
    security::ScopedSecRef<security::SecStaticCode> owned(code);
    if (updater::launcher::CheckUpdaterSignature(code) != security::errSecSuccess) {
      state.SkipWithError("the signature did not pass");
      return;
    }
  }
}
BENCHMARK(BM_CheckUpdaterSignature)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_VerifyUpdaterBundleSignature(benchmark::State& state) {
  for (auto _ : state) {
    if (!updater::privileged_helper::VerifyUpdaterBundleSignature(Bundle().bundle())) {
      state.SkipWithError("the signature did not pass");
      return;
    }
  }
}
BENCHMARK(BM_VerifyUpdaterBundleSignature)->UseRealTime()->Unit(benchmark::kMillisecond);

// The reference: sha256sum over every file of the bundle, its output thrown away.
void BM_Sha256sum(benchmark::State& state) {
  // The spawn call wants char* without const. The pointers refer to strings owned by the shared
  // bundle, so they stay valid through the loop.
  std::vector<char*> argv = {const_cast<char*>("sha256sum")};
  for (const std::string& file : Bundle().files())
    argv.push_back(const_cast<char*>(file.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  for (auto _ : state) {
    pid_t pid = 0;
    int status = 0;
    // The wait happens only after a successful spawn, and the pass counts only if the child exited
    // normally with status 0. Process start is part of the measured time.
    if (posix_spawnp(&pid, "sha256sum", &actions, nullptr, argv.data(), environ) != 0 ||
        waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("sha256sum failed");
      // Leaves the loop instead of the function, so that the file actions are still destroyed.
      break;
    }
  }
  posix_spawn_file_actions_destroy(&actions);
}
// Real time is essential here: the hashing runs in a child process, whose work doesn't appear in
// this process's own CPU time.
BENCHMARK(BM_Sha256sum)->UseRealTime()->Unit(benchmark::kMillisecond);

// Prints, after the usual table, each check's time over sha256sum's.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // Failed runs and aggregates such as means are left out. With repetitions, the last one
      // replaces those before it.
      if (!run.error_occurred && run.run_type == Run::RT_Iteration)
        real_ns_[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintRatios() const {
    // A filter may have left out the reference or a check. Without a usable reference nothing is
    // printed, which also avoids dividing by zero.
    const auto reference = real_ns_.find("BM_Sha256sum");
    if (reference == real_ns_.end() || reference->second <= 0)
      return;
    std::printf("\ncheck / sha256sum over the same %d files of %zu MiB (real time; goal <= 1.2x)\n",
                kFiles, kTotalBytes >> 20);
    for (const char* name : {"BM_CheckUpdaterSignature", "BM_VerifyUpdaterBundleSignature"}) {
      const auto check = real_ns_.find(name);
      if (check != real_ns_.end()) {
        // The offset of 3 drops the "BM_" prefix. A check at 300 ms against 250 ms prints a ratio
        // of 1.200x.
        std::printf("  %-32s %8.1f ms vs %8.1f ms  ratio %.3fx\n", name + 3, check->second,
                    reference->second, check->second / reference->second);
      }
    }
  }

 private:
  // Time per iteration by function name, in milliseconds, because each benchmark here sets that
  // unit.
  std::map<std::string, double> real_ns_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Initialize has removed the flags it knows, so what remains is an error.
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  Bundle();  // made before any timing
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
