#pragma once

#include <QString>

// The application bundle's information: version, identifier, information
// keys (store addresses, the update server) and resources.
//
// An information key is looked up, first match wins, in
//  1. the environment variable ORVEL_INFO_<KEY> (key upper-cased, every
//     character other than a letter or digit replaced by '_'), for tests;
//  2. the configuration file named by ORVEL_CONFIG_FILE, else "Info.ini" in
//     the application's configuration folder (INI, keys as written);
//  3. the compiled-in defaults, ":/data/Info.json".
namespace Bundle {

QString shortVersion();      // "CFBundleShortVersionString"
int buildNumber();           // "CFBundleVersion" as an integer
QString bundleIdentifier();  // "CFBundleIdentifier"
// Short version followed by the build number written with at least three
// digits: 1.0.1 and 7 give "1.0.1007".
QString versionText();
// The same for a given short version and build number ("%@%03d").
QString versionText(const QString &shortVersion, int buildNumber);

// The value of an information key, null when no source has it.
QString infoValue(const QString &key);

// Name of the environment variable that overrides `key`.
QString environmentName(const QString &key);

// Path of a compiled-in resource "name.type" of the application (under
// ":/data/"), null when there is none.
QString pathForResource(const QString &name, const QString &type);

} // namespace Bundle
