#include "components/velmora/velmora_storage_service.h"

#include "platform/base/logging.h"

VelmoraStorageService::VelmoraStorageService(const std::filesystem::path& db_path) {
  if (!db_.Open(db_path)) {
    LOG(ERROR) << "Cannot open the storage database " << db_path.string() << ": "
               << db_.GetErrorMessage();
    return;
  }
  // A failure here leaves later statements invalid, which reads and writes report.
  sql::Statement statement(db_.GetCachedStatement(kCreateTableId, kCreateTableSql));
  statement.Run();
  statement.Reset(/*clear_bound_vars=*/true);
}

VelmoraStorageService::~VelmoraStorageService() = default;
