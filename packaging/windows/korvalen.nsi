; The Windows installer. makensis gets VERSION, STAGE (the unpacked game),
; OUTFILE, ICON, and INSTALL_LIST / UNINSTALL_LIST from the build, which
; list what to install and remove.
Unicode true
; A 64-bit installer: the default 32-bit stub does nothing where Windows runs
; without its 32-bit layer.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
!include "LogicLib.nsh"
!include "nsDialogs.nsh"

!define APP "Korvalen"
!define UNINST_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Korvalen"

Name "${APP} ${VERSION}"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
InstallDir "$PROGRAMFILES64\${APP}"
InstallDirRegKey HKLM "${UNINST_KEY}" "InstallLocation"

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${APP}"
VIAddVersionKey "CompanyName" "Mirtoska Software"
VIAddVersionKey "LegalCopyright" "Mirtoska Software"
VIAddVersionKey "FileDescription" "${APP} setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"

Page directory
Page instfiles
; The last page offers to start the game at once.
Page custom FinishPage FinishLeave
UninstPage uninstConfirm
UninstPage instfiles

Section "Install"
  SetRegView 64
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  !include "${INSTALL_LIST}"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  ; The shortcut starts the game in its own folder, where it finds its files.
  SetOutPath "$INSTDIR"
  CreateDirectory "$SMPROGRAMS\${APP}"
  CreateShortcut "$SMPROGRAMS\${APP}\${APP}.lnk" "$INSTDIR\korvalen.exe" "" "$INSTDIR\korvalen.exe" 0
  WriteRegStr HKLM "${UNINST_KEY}" "DisplayName" "${APP}"
  WriteRegStr HKLM "${UNINST_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINST_KEY}" "Publisher" "Mirtoska Software"
  WriteRegStr HKLM "${UNINST_KEY}" "DisplayIcon" "$INSTDIR\korvalen.exe"
  WriteRegStr HKLM "${UNINST_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINST_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINST_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINST_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINST_KEY}" "NoRepair" 1
SectionEnd

Var StartBox

Function FinishPage
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateLabel} 0 0 100% 24u "${APP} is installed. It is in the Start menu."
  Pop $0
  ${NSD_CreateCheckbox} 0 30u 100% 12u "Start ${APP} now"
  Pop $StartBox
  ${NSD_Check} $StartBox
  nsDialogs::Show
FunctionEnd

Function FinishLeave
  ${NSD_GetState} $StartBox $0
  ${If} $0 == ${BST_CHECKED}
    ; In its own folder, as the Start-menu shortcut starts it, and not as
    ; the administrator the installer runs as.
    SetOutPath "$INSTDIR"
    Exec '"$WINDIR\explorer.exe" "$INSTDIR\korvalen.exe"'
  ${EndIf}
FunctionEnd

Section "Uninstall"
  SetRegView 64
  SetShellVarContext all
  Delete "$SMPROGRAMS\${APP}\${APP}.lnk"
  RMDir "$SMPROGRAMS\${APP}"
  ; Only the files the installer put there, so a folder the player chose that
  ; holds other things keeps them.
  !include "${UNINSTALL_LIST}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINST_KEY}"
SectionEnd
