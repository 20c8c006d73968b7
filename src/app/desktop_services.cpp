// What a desktop run has and the page has not: the settings file in the data
// folder, the system's opener and its routing table.
#include "app/game.h"
#include "flow/houses.h"
#include "platform/services/kv_store_file.h"

namespace hh {

std::unique_ptr<KeyValueStore> defaultStore(const Options& options, Log& log) {
    std::string dir = resolveDataDir(options.dataDir);
    if (!dir.empty()) return std::make_unique<KeyValueStore>(dir + "/settings.json", &log);
    log.error("no data folder (set HOME or --data-dir); settings are not kept");
    return nullptr;
}

std::unique_ptr<RecordStore> defaultHouses(const Options& options, Log& log) {
    std::string dir = resolveDataDir(options.dataDir);
    if (dir.empty()) return nullptr;  // said once already, for the settings
    return std::make_unique<RecordStore>(makeFileMedium(dir + "/houses.json", nullptr, "houses file"), &log,
                                         houseRules());
}

void useDesktopServices(Engine& e) {
    e.app().opener = [&e](const std::string& address) {
        if (!desktopOpen(address)) e.log().error("cannot open " + address);
    };
    e.app().reachabilityProbe = [] { return defaultRouteExists(); };
}

}  // namespace hh
