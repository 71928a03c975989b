#pragma once

class SiteServer;

// The pages that links of a report open beside the station reports: the public map
// search page, which shows the position given in its q parameter on a map, and the
// slide-show plug-in page, which explains the report's slide show.
namespace LinkPages {
void add(SiteServer& server);

constexpr const char* MapSearchPath = "/maps/search";
constexpr const char* PluginPath = "/piclens/";
} // namespace LinkPages
