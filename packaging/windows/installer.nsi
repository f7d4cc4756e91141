; The Windows installer of Fernwerk, built by scripts/windows-package.sh with Debian's makensis:
;   makensis -DVERSION=2.0.7 -DSTAGE=<folder with the programs> -DFILES=<files.nsh>
;            -DUNFILES=<unfiles.nsh> -DICON=<fernwerk.ico> -DOUTFILE=<setup.exe> installer.nsi
; Installs for all users into Program Files, adds a Start-menu entry and, when chosen (or with
; /AUTOSTART on the command line), a start at login, and registers the uninstaller under
; "Apps & features". /S installs and uninstalls without asking. The user's settings and tables
; in C:\ProgramData\Fernwerke belong to the user: neither the installer nor the uninstaller
; touches them. Nothing runs elevated after the installation either: the storage folder must be
; created by the user's own copy of the program, with the user's rights.
;  A 64-bit installer, like the programs it installs (and Wine's wine64 runs it in the tests).
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "WinMessages.nsh"

!define NAME "Fernwerk"
!define PUBLISHER "Fernwerk developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Fernwerk"

Name "${NAME} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${NAME}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
BrandingText "${NAME} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1031 "ProductName" "${NAME}"
VIAddVersionKey /LANG=1031 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1031 "FileDescription" "${NAME} Setup"
VIAddVersionKey /LANG=1031 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1031 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1031 "LegalCopyright" "2026 The Fernwerk developers"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "German"

;  A running Fernwerk holds its files open: it is asked to close, as its close button would, which
;  saves its settings and tables; an installation or removal that cannot close it stops.
!define FENSTERTITEL "${NAME} V${VERSION}"
!macro FernwerkBeenden un
Function ${un}FernwerkBeenden
    FindWindow $0 "" "${FENSTERTITEL}"
    ${If} $0 = 0
        Return
    ${EndIf}
    MessageBox MB_OKCANCEL|MB_ICONINFORMATION "Fernwerk läuft noch und wird jetzt beendet; Einstellungen und Tabellen werden dabei gespeichert." /SD IDOK IDOK +2
    Abort
    SendMessage $0 ${WM_CLOSE} 0 0 /TIMEOUT=5000
    StrCpy $1 0
    ${Do}
        Sleep 250
        FindWindow $0 "" "${FENSTERTITEL}"
        ${If} $0 = 0
            Return
        ${EndIf}
        IntOp $1 $1 + 1
    ${LoopUntil} $1 >= 40
    MessageBox MB_OK|MB_ICONSTOP "Fernwerk ließ sich nicht beenden. Bitte schließen Sie Fernwerk und versuchen Sie es noch einmal." /SD IDOK
    SetErrorLevel 3
    Quit
FunctionEnd
!macroend
!insertmacro FernwerkBeenden ""
!insertmacro FernwerkBeenden "un."

Section "Fernwerk" SecProgramm
    SectionIn RO
    SetShellVarContext all
    SetOutPath "$INSTDIR"
    !include "${FILES}"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortcut "$SMPROGRAMS\${NAME}.lnk" "$INSTDIR\fernwerk.exe" "" "$INSTDIR\fernwerk.exe" 0

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${NAME}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\fernwerk.exe,0"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

Section /o "Beim Anmelden starten" SecAutostart
    SetShellVarContext all
    CreateShortcut "$SMSTARTUP\${NAME}.lnk" "$INSTDIR\fernwerk.exe" "" "$INSTDIR\fernwerk.exe" 0
SectionEnd

Function .onInit
    SetRegView 64
    Call FernwerkBeenden
    ; /AUTOSTART chooses the start at login, also for a silent installation.
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/AUTOSTART" $1
    ${IfNot} ${Errors}
        !insertmacro SelectSection ${SecAutostart}
    ${EndIf}
FunctionEnd

Function un.onInit
    SetRegView 64
    Call un.FernwerkBeenden
FunctionEnd

Section "Uninstall"
    SetShellVarContext all
    Delete "$SMPROGRAMS\${NAME}.lnk"
    Delete "$SMSTARTUP\${NAME}.lnk"
    ; Only the files the installer put there, never the whole folder: a folder chosen by hand
    ; may hold other things.
    !include "${UNFILES}"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
