// The orvtool subcommands, one registration function per content area.
// Each lives in its own file so that areas can grow independently.
#pragma once

namespace CLI {
class App;
}

namespace orvtool {

void RegisterPackCommands(CLI::App& app);     // pack, unpack, list
void RegisterCompressCommands(CLI::App& app); // compress, decompress
void RegisterScriptCommands(CLI::App& app);   // encrypt-scripts, decrypt-script
void RegisterRolepicCommands(CLI::App& app);  // role picture writing and sample characters
void RegisterRolepicArchiveCommands(CLI::App& app);  // role picture archives, first pack, image pack list
void RegisterBundleCommands(CLI::App& app);   // asset bundles
void RegisterListCommands(CLI::App& app);     // resource lists with digests
void RegisterPackagedCommands(CLI::App& app); // the built-in resources folder
void RegisterImageArchiveCommands(CLI::App& app);  // picture archives (.jmg, .pmg) and their pack list
void RegisterAtlasBundleCommands(CLI::App& app);   // atlas sheets and the atlas list from a folder of atlases
void RegisterImageCompareCommands(CLI::App& app);  // compare-images: screenshots against references

}  // namespace orvtool
