// Where the stand-in updater leaves its record and waits for its release.
#ifndef TESTS_E2E_LAUNCHER_FAKE_UPDATER_RECORD_H_
#define TESTS_E2E_LAUNCHER_FAKE_UPDATER_RECORD_H_

namespace fake_updater {

inline constexpr char kRecordFolder[] = "/tmp/launcher-e2e";
inline constexpr char kRecordPath[] = "/tmp/launcher-e2e/record.json";
inline constexpr char kReleasePath[] = "/tmp/launcher-e2e/release";

}  // namespace fake_updater

#endif  // TESTS_E2E_LAUNCHER_FAKE_UPDATER_RECORD_H_
