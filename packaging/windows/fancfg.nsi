; fancfg's Windows installer, built by the Windows build's `installer` target
; (packaging/windows/CMakeLists.txt), which gives it on makensis's command line:
;   VERSION       the project's version (CMake's PROJECT_VERSION, as the Debian package takes it)
;   VERSION_QUAD  the same as four numbers, for the file's version resource
;   OUTFILE       where fancfg-setup-VERSION.exe is written
;   CLI_EXE       fancfg-cli.exe as the build made it, without its debugging information
;   README        the README as a Windows text file
;   GUI_EXE       fancfg.exe (the same), only when the build has the panel's target
; Run with /S it installs (and its uninstaller with /S removes) without a window or a question,
; as IT departments deploy it; /D=FOLDER (last on the line) installs elsewhere.

!ifndef VERSION | VERSION_QUAD | OUTFILE | CLI_EXE | README
  !error "build the installer through the Windows build's installer target"
!endif

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "FileFunc.nsh"

!define PRODUCT "Morvane Fan Configuration Utility"
!define PUBLISHER "Morvane"
; Add/Remove Programs finds the installation by this key.
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\fancfg"
!define SHORTCUT "$SMPROGRAMS\${PRODUCT}.lnk"

; Until the Windows build makes the panel (GUI_EXE not given: the build says so), the installer
; holds fancfg-cli.exe alone and its Start-menu entry opens a command prompt in the installation
; folder with fancfg-cli's help.

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Morvane\fancfg"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
ShowInstDetails show
ShowUninstDetails show
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION_QUAD}"
VIFileVersion "${VERSION_QUAD}"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "FileDescription" "${PRODUCT} ${VERSION} Setup"
VIAddVersionKey "LegalCopyright" "Copyright 2026 ${PUBLISHER}"

!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; The programs are for every user of the machine: the Start menu of all users, the 64-bit
; registry.
Function .onInit
  SetShellVarContext all
  SetRegView 64
FunctionEnd

Function un.onInit
  SetShellVarContext all
  SetRegView 64
FunctionEnd

Section "fancfg"
  SetOutPath "$INSTDIR"
  File "/oname=fancfg-cli.exe" "${CLI_EXE}"
!ifdef GUI_EXE
  File "/oname=fancfg.exe" "${GUI_EXE}"
!endif
  File "/oname=README.txt" "${README}"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; The shortcut starts in the installation folder (the output path set above).
!ifdef GUI_EXE
  CreateShortCut "${SHORTCUT}" "$INSTDIR\fancfg.exe" "" "$INSTDIR\fancfg.exe" 0
!else
  CreateShortCut "${SHORTCUT}" "$SYSDIR\cmd.exe" "/K fancfg-cli.exe --help" \
    "$SYSDIR\cmd.exe" 0
!endif

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
!ifdef GUI_EXE
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\fancfg.exe,0"
!endif
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ; Add/Remove Programs shows the size in KB of what was installed.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; Only what the installer put there goes (fancfg.exe by name, whichever build installed): files
; of the user's own in the folder keep it, and the folder with them.
Section "Uninstall"
  Delete "$INSTDIR\fancfg-cli.exe"
  Delete "$INSTDIR\fancfg.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  ; The publisher's folder above the default one, when nothing else is left in it.
  RMDir "$PROGRAMFILES64\Morvane"
  Delete "${SHORTCUT}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
