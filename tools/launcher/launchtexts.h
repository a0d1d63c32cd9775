// The launcher's messages, for standard error and its error box.
#pragma once

namespace launcher::texts {

// Like the quiz's own error box, the launcher's is captioned with its program file's name.
inline constexpr const char* kBoxCaption = "tavr2-launch";

// %1 is a file or folder, %2 the system's reason.
inline constexpr const char* kNoHome = "Kee Benotzerdossier: HOME ass net gesat.";
// /proc/self/exe unreadable: without its own place the launcher cannot find the quiz or the list.
inline constexpr const char* kNoOwnPath = "Den Dossier vum Programm gëtt net fonnt.";
inline constexpr const char* kNotAFolder = "%1 ass keen Dossier.";
inline constexpr const char* kCannotMakeFolder = "Den Dossier %1 kann net ugeluecht ginn: %2.";
inline constexpr const char* kCannotReadInstalled = "Déi installéiert Lëscht %1 kann net gelies ginn: %2.";
inline constexpr const char* kCannotWriteList = "D'Lëscht %1 kann net geschriwwe ginn: %2.";
inline constexpr const char* kCannotEnterFolder = "An den Dossier %1 ka net gewiesselt ginn: %2.";
inline constexpr const char* kCannotStart = "%1 kann net gestart ginn: %2.";

}  // namespace launcher::texts
