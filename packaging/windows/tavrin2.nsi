; The installer of Tavrin2 for one user: no administrator rights, into
; %LOCALAPPDATA%\Programs\Tavrin2, a Start-menu shortcut to the launcher (which keeps the
; user's own copy of the list in %LOCALAPPDATA%\Tavrin2 and starts the quiz there), an entry
; in Apps & Features and an uninstaller that removes what was installed and the folders the
; installer made. installer.cmake gives VERSION, VERSION_QUAD, COPYRIGHT, OUTPUT, OUTPUT_NAME,
; FILES, ICON, SIDE_BITMAP, LICENCE and the two file lists.
; A 64-bit installer for a 64-bit program, which also runs where Windows has no 32-bit part.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"

!define NAME "Tavrin2"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${NAME}"
; The launcher's folder for the user's own list: the installer never writes there, except to
; hand over a list that an older installer's users kept in the program folder.
!define USER_FOLDER "$LOCALAPPDATA\${NAME}"
!define LIST "tavr2.dat"
!define SHIPPED_COPY "share\tavr2\${LIST}"

Name "${NAME}"
Caption "${NAME} ${VERSION} Setup"
UninstallCaption "${NAME} ${VERSION} Uninstall"
OutFile "${OUTPUT}"
InstallDir "$LOCALAPPDATA\Programs\${NAME}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${NAME} ${VERSION}"

VIProductVersion "${VERSION_QUAD}"
VIFileVersion "${VERSION_QUAD}"
VIAddVersionKey "ProductName" "${NAME}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${NAME} ${VERSION} Setup"
VIAddVersionKey "OriginalFilename" "${OUTPUT_NAME}"
VIAddVersionKey "LegalCopyright" "${COPYRIGHT}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${SIDE_BITMAP}"
!define MUI_ABORTWARNING

; Nothing to accept: the licences give rights and ask nothing of whoever only runs the program.
!define MUI_LICENSEPAGE_TEXT_TOP "In short:"
!define MUI_LICENSEPAGE_TEXT_BOTTOM "These texts are in the program folder. Press Next to go on."
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!insertmacro MUI_PAGE_LICENSE "${LICENCE}"
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE CheckFolder
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Start Tavrin2"
!define MUI_FINISHPAGE_RUN_FUNCTION StartLauncher
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

Var made_top        ; the topmost folder of the install path that this installer made, or ""
Var compare_result  ; of SameFile: 1 when the two files hold the same bytes

Function .onInit
    SetShellVarContext current
FunctionEnd

Function un.onInit
    SetShellVarContext current
FunctionEnd

; LongPath: $R0 a path -> $R0 the same path in its one spelling: full (GetFullPathName does
; away with "\.\", ".." and "/"), then long (GetLongPathName turns each 8.3 short name into the
; folder's own name), then what a junction or a link leads to (GetFinalPathNameByHandle), with
; no backslash at its end. GetLongPathName knows only what exists: the part of the path that
; does not exist yet is kept as it is written, after the long form of the part that does.
Function LongPath
    Push $0
    Push $1
    Push $2
    Push $3
    Push $4
    System::Call 'kernel32::GetFullPathNameW(w R0, i ${NSIS_MAX_STRLEN}, w .r0, p 0) i .r3'
    ${If} $3 == 0
    ${OrIf} $3 >= ${NSIS_MAX_STRLEN}
        StrCpy $0 "$R0"
    ${EndIf}
    ${Do}
        StrCpy $3 $0 1 -1
        ${If} $3 != "\"
            ${Break}
        ${EndIf}
        StrCpy $0 $0 -1
    ${Loop}
    StrCpy $1 ""
    ${Do}
        ; With its backslash, "C:" is the drive's root, not its current folder.
        System::Call 'kernel32::GetLongPathNameW(w "$0\", w .r2, i ${NSIS_MAX_STRLEN}) i .r3'
        ${If} $3 <> 0
        ${AndIf} $3 < ${NSIS_MAX_STRLEN}
            Push $2
            Call FinalPath
            Pop $2
            StrCpy $0 $2
            ${Break}
        ${EndIf}
        ${GetParent} "$0" $2
        ${If} $2 == ""
        ${OrIf} $2 == $0
            ${Break}
        ${EndIf}
        StrLen $3 $2
        StrCpy $4 $0 "" $3
        StrCpy $1 "$4$1"
        StrCpy $0 $2
    ${Loop}
    ${Do}
        StrCpy $3 $0 1 -1
        ${If} $3 != "\"
            ${Break}
        ${EndIf}
        StrCpy $0 $0 -1
    ${Loop}
    StrCpy $R0 "$0$1"
    Pop $4
    Pop $3
    Pop $2
    Pop $1
    Pop $0
FunctionEnd

; FinalPath: an existing folder on the stack -> where it really lies, once junctions and links
; on its path are followed; the folder as it was when Windows cannot say.
Function FinalPath
    Exch $0
    Push $1
    Push $2
    Push $3
    ; No access asked for, shared for everything; FILE_FLAG_BACKUP_SEMANTICS opens a folder.
    System::Call 'kernel32::CreateFileW(w r0, i 0, i 7, p 0, i 3, i 0x02000000, p 0) p .r1'
    ${If} $1 P<> -1
        System::Call 'kernel32::GetFinalPathNameByHandleW(p r1, w .r2, i ${NSIS_MAX_STRLEN}, i 0) i .r3'
        System::Call 'kernel32::CloseHandle(p r1)'
        ${If} $3 <> 0
        ${AndIf} $3 < ${NSIS_MAX_STRLEN}
            StrCpy $3 $2 8
            ${If} $3 == "\\?\UNC\"
                StrCpy $0 $2 "" 7
                StrCpy $0 "\$0"
            ${Else}
                StrCpy $3 $2 4
                ${If} $3 == "\\?\"
                    StrCpy $0 $2 "" 4
                ${EndIf}
            ${EndIf}
        ${EndIf}
    ${EndIf}
    Pop $3
    Pop $2
    Pop $1
    Exch $0
FunctionEnd

; IsUserFolder: $R0 a path -> $0 1 when it is the user's list folder or lies inside it, in
; whatever spelling, else 0. Installed there, the shipped list would replace the user's own.
; Both paths are compared in their long spelling, case aside (as StrCmp does), a whole folder
; name at a time: Tavrin2x is not inside Tavrin2.
Function IsUserFolder
    Push $R0
    Push $1
    Call LongPath
    StrCpy $1 $R0
    StrCpy $R0 "${USER_FOLDER}"
    Call LongPath
    StrLen $0 "$R0\"
    StrCpy $0 "$1\" $0
    ${If} $0 == "$R0\"
        StrCpy $0 1
    ${Else}
        StrCpy $0 0
    ${EndIf}
    Pop $1
    Pop $R0
FunctionEnd

Function CheckFolder
    StrCpy $R0 "$INSTDIR"
    Call IsUserFolder
    ${If} $0 == 1
        MessageBox MB_OK|MB_ICONEXCLAMATION "$INSTDIR holds your own list of localities. Choose another folder for the program." /SD IDOK
        Abort
    ${EndIf}
FunctionEnd

Function StartLauncher
    Exec '"$INSTDIR\tavr2-launch.exe"'
FunctionEnd

; The comparison and the hand-over, once for the installer and once, as un.*, for the uninstaller.
!macro LIST_FUNCTIONS un
!if "${un}" == "un."
    !define /redef NOTHING_DONE "Nothing was removed"
!else
    !define /redef NOTHING_DONE "Nothing was installed"
!endif
; ${un}SameFile: $R0 and $R1 name two files; compare_result becomes 1 when both can be read
; and hold the same bytes, else 0.
Function ${un}SameFile
    Push $0
    Push $1
    Push $2
    Push $3
    Push $4
    StrCpy $compare_result 0
    ClearErrors
    FileOpen $0 "$R0" r
    ${IfNot} ${Errors}
        FileOpen $1 "$R1" r
        ${IfNot} ${Errors}
            FileSeek $0 0 END $2
            FileSeek $1 0 END $3
            ${If} $2 == $3
                FileSeek $0 0 SET
                FileSeek $1 0 SET
                StrCpy $compare_result 1
                ${DoUntil} $2 == 0
                    FileReadByte $0 $3
                    FileReadByte $1 $4
                    ${If} $3 != $4
                        StrCpy $compare_result 0
                        ${Break}
                    ${EndIf}
                    IntOp $2 $2 - 1
                ${Loop}
            ${EndIf}
            FileClose $1
        ${EndIf}
        FileClose $0
    ${EndIf}
    Pop $4
    Pop $3
    Pop $2
    Pop $1
    Pop $0
FunctionEnd

; ${un}HandOverList: a list in the program folder that is neither the one this installer ships
; ($PLUGINSDIR holds it) nor the shipped copy under share\ is the user's: an older installer
; left the list there, where tavr2-data --into-my-list wrote a class list over it, or the user
; edited it by hand. Before anything in the program folder is replaced or removed it moves to
; the user's folder, without a stamp, so the launcher keeps it as the user's own; one already
; there stays as it is, and the moved list takes a name beside it. A box says where it went.
Function ${un}HandOverList
    IfFileExists "$INSTDIR\${LIST}" 0 done
    StrCpy $R0 "$INSTDIR\${LIST}"
    StrCpy $R1 "$PLUGINSDIR\${LIST}"
    Call ${un}SameFile
    StrCmp $compare_result 1 done
    ${If} ${FileExists} "$INSTDIR\${SHIPPED_COPY}"
        StrCpy $R1 "$INSTDIR\${SHIPPED_COPY}"
        Call ${un}SameFile
        StrCmp $compare_result 1 done
    ${EndIf}

    CreateDirectory "${USER_FOLDER}"
    StrCpy $R2 "${USER_FOLDER}\${LIST}"
    StrCpy $R3 1
    ${While} ${FileExists} "$R2"
        IntOp $R3 $R3 + 1
        StrCpy $R2 "${USER_FOLDER}\tavr2 (from the program folder, $R3).dat"
    ${EndWhile}
    ClearErrors
    Rename "$R0" "$R2"
    ${If} ${Errors}
        ; Another drive: copied, checked, and only then removed from the program folder.
        ClearErrors
        CopyFiles /SILENT "$R0" "$R2"
        StrCpy $R1 "$R2"
        Call ${un}SameFile
        ${If} $compare_result != 1
            Delete "$R2"
            MessageBox MB_OK|MB_ICONSTOP "Your list of localities $R0 could not be moved to ${USER_FOLDER}. ${NOTHING_DONE}; the list is where it was." /SD IDOK
            Abort
        ${EndIf}
        Delete "$R0"
    ${EndIf}
    ${If} $R3 == 1
        DetailPrint "Your list of localities is now $R2."
        MessageBox MB_OK|MB_ICONINFORMATION "The program folder held a list of localities of your own. It is now$\r$\n$R2" /SD IDOK
    ${Else}
        DetailPrint "Your list of localities from the program folder is now $R2."
        MessageBox MB_OK|MB_ICONINFORMATION "The program folder held a list of localities of your own. ${USER_FOLDER}\${LIST} already holds one, which stays as it is, so the list from the program folder is now$\r$\n$R2" /SD IDOK
    ${EndIf}
done:
FunctionEnd
!macroend
!insertmacro LIST_FUNCTIONS ""
!insertmacro LIST_FUNCTIONS "un."

; The list this installer ships, where the hand-over compares with it.
!macro SHIPPED_LIST_TO_PLUGINSDIR
    InitPluginsDir
    SetOutPath "$PLUGINSDIR"
    File "${FILES}/${LIST}"
!macroend

; Before anything is written: the topmost folder of the install path that does not exist yet,
; which the uninstaller removes again when it is empty. A reinstall into the same folder keeps
; what the first install made; a folder an older installer made, without a record, is its own.
Function FindFoldersToMake
    ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 == $INSTDIR
        ClearErrors
        ReadRegStr $made_top HKCU "${UNINSTALL_KEY}" "MadeFolder"
        ${If} ${Errors}
            StrCpy $made_top "$INSTDIR"
        ${EndIf}
        Return
    ${EndIf}
    StrCpy $made_top ""
    StrCpy $0 "$INSTDIR"
    ${DoUntil} $0 == ""
        ${If} ${FileExists} "$0\*.*"
            ${Break}
        ${EndIf}
        StrCpy $made_top "$0"
        ${GetParent} "$0" $0
    ${Loop}
FunctionEnd

Section "Install"
    StrCpy $R0 "$INSTDIR"
    Call IsUserFolder
    ${If} $0 == 1
        MessageBox MB_OK|MB_ICONSTOP "$INSTDIR holds your own list of localities: the program cannot be installed there." /SD IDOK
        Abort
    ${EndIf}
    Call FindFoldersToMake
    !insertmacro SHIPPED_LIST_TO_PLUGINSDIR
    Call HandOverList

    !include "${INSTALL_LIST}"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    SetOutPath "$INSTDIR"
    CreateShortcut "$SMPROGRAMS\${NAME}.lnk" "$INSTDIR\tavr2-launch.exe" "" "$INSTDIR\tavr2.exe" 0

    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${NAME}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${NAME}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tavr2.exe"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "MadeFolder" "$made_top"
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    !insertmacro SHIPPED_LIST_TO_PLUGINSDIR
    Call un.HandOverList
    Delete "$SMPROGRAMS\${NAME}.lnk"
    !include "${UNINSTALL_LIST}"
    Delete "$INSTDIR\uninstall.exe"

    ; The program folder, then each folder above it up to the topmost one the installer made,
    ; as long as each is empty. A record that names no folder of this path removes nothing above.
    StrCpy $1 ""
    ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 == $INSTDIR
        ReadRegStr $1 HKCU "${UNINSTALL_KEY}" "MadeFolder"
    ${EndIf}
    StrLen $2 "$1\"
    StrCpy $3 "$INSTDIR\" $2
    ${If} $3 != "$1\"
        StrCpy $1 ""
    ${EndIf}
    ${If} $1 != ""
        StrCpy $0 "$INSTDIR"
        ${Do}
            RMDir "$0"
            ${If} ${FileExists} "$0\*.*"
            ${OrIf} $0 == $1
                ${Break}
            ${EndIf}
            ${GetParent} "$0" $0
        ${Loop}
    ${EndIf}
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
