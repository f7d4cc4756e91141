;  The Windows installer of Fernwerk, built by scripts/windows-package.sh with Debian's makensis:
;   makensis -DVERSION=2.0.7 -DSTAGE=<folder with the programs> -DFILES=<files.nsh>
;            -DUNFILES=<unfiles.nsh> -DICON=<fernwerk.ico> -DOUTFILE=<setup.exe>
;            -DLIZENZ=<licence overview> installer.nsi
; Installs for all users into Program Files, adds a Start-menu entry and, when chosen (or with
; /AUTOSTART on the command line), a start at login, and registers the uninstaller under
; "Apps & features". /S installs and uninstalls without asking. The user's settings and tables
; in C:\ProgramData\Fernwerke belong to the users: the installer creates the folder, so that
; every user of the machine may write there, and neither it nor the uninstaller touches a file
; in it. A running Fernwerk of any version is asked to save and close once the user has
; confirmed the installation (with /S at once), and started again afterwards.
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

; A Fernwerk that ran before the installation: started again afterwards.
Var Lief
; The files that could not be replaced, one a line.
Var NichtErsetzt

!insertmacro MUI_PAGE_LICENSE "${LIZENZ}"
!insertmacro MUI_PAGE_DIRECTORY
!define MUI_COMPONENTSPAGE_TEXT_TOP "Läuft Fernwerk, wird es mit $\"Installieren$\" beendet (Einstellungen und Tabellen werden dabei gespeichert) und nach der Installation wieder gestartet."
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE KomponentenVerlassen
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Fernwerk starten"
!define MUI_FINISHPAGE_RUN_FUNCTION FernwerkStarten
!insertmacro MUI_PAGE_FINISH
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE un.BestaetigungVerlassen
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "German"

;  A running Fernwerk holds its files open. Every version sets a named mutex for as long as its
;  process lives and listens on a named pipe for the line "beenden", which closes it as its close
;  button does, saving settings and tables; neither name changes between versions.
!define LAUFZEICHEN "Global\FernwerkLaeuft"
!define KANAL "\\.\pipe\FernwerkProgramm"
!define SYNCHRONIZE 0x00100000
!define GENERIC_WRITE 0x40000000
!define OPEN_EXISTING 3
!define ERROR_ACCESS_DENIED 5
!define ERROR_PIPE_BUSY 231

!macro FernwerkBeenden un
; Pushes 1 while a Fernwerk runs (also one of another user, whose mutex this one may not open).
Function ${un}FernwerkLaeuft
    System::Call 'kernel32::OpenMutexW(i ${SYNCHRONIZE}, i 0, w "${LAUFZEICHEN}") p.r0 ?e'
    Pop $1
    ${If} $0 P<> 0
        System::Call 'kernel32::CloseHandle(p r0)'
        Push 1
    ${ElseIf} $1 = ${ERROR_ACCESS_DENIED}
        Push 1
    ${Else}
        Push 0
    ${EndIf}
FunctionEnd

; Asks a running Fernwerk to close and waits until its process has ended. Pushes 1 when none runs
; (any more), 0 when it did not end in time; the user has been told then.
Function ${un}FernwerkBeenden
    Call ${un}FernwerkLaeuft
    Pop $0
    ${If} $0 = 0
        Push 1
        Return
    ${EndIf}
    StrCpy $Lief 1
    StrCpy $2 0
    ${Do}
        System::Call 'kernel32::CreateFileW(w "${KANAL}", i ${GENERIC_WRITE}, i 0, p 0, i ${OPEN_EXISTING}, i 0, p 0) p.r0 ?e'
        Pop $1
        ${If} $0 P<> -1
            System::Call 'kernel32::WriteFile(p r0, m "beenden$\n", i 8, *i .r3, p 0)'
            ; Returns once the program has read the line.
            System::Call 'kernel32::FlushFileBuffers(p r0)'
            System::Call 'kernel32::CloseHandle(p r0)'
            ${Break}
        ${EndIf}
        ${If} $1 = ${ERROR_PIPE_BUSY}
            System::Call 'kernel32::WaitNamedPipeW(w "${KANAL}", i 1000)'
        ${Else}
            Sleep 250
        ${EndIf}
        IntOp $2 $2 + 1
    ${LoopUntil} $2 >= 20
    ; Saving takes a moment; the mutex goes only with the process, when its files are free.
    StrCpy $2 0
    ${Do}
        Call ${un}FernwerkLaeuft
        Pop $0
        ${If} $0 = 0
            Push 1
            Return
        ${EndIf}
        Sleep 250
        IntOp $2 $2 + 1
    ${LoopUntil} $2 >= 120
    MessageBox MB_OK|MB_ICONSTOP "Fernwerk läuft noch und ließ sich nicht beenden (vielleicht wartet es auf eine Antwort, oder ein anderer Benutzer hat es gestartet). Bitte schließen Sie Fernwerk und versuchen Sie es noch einmal." /SD IDOK
    Push 0
FunctionEnd
!macroend
!insertmacro FernwerkBeenden ""
!insertmacro FernwerkBeenden "un."

; The user has clicked "Installieren": only now is a running Fernwerk closed. If it does not end,
; the page stays, so that the user can close it and try again, or cancel.
Function KomponentenVerlassen
    Call FernwerkBeenden
    Pop $0
    ${If} $0 = 0
        Abort
    ${EndIf}
FunctionEnd

Function un.BestaetigungVerlassen
    Call un.FernwerkBeenden
    Pop $0
    ${If} $0 = 0
        Abort
    ${EndIf}
FunctionEnd

; The installer runs elevated, and a program it starts directly would too. The shell starts it
; instead, as the signed-in user without elevation, as the Start menu would.
Function FernwerkStarten
    SetOutPath "$INSTDIR"
    Exec '"$WINDIR\explorer.exe" "$INSTDIR\fernwerk.exe"'
FunctionEnd

; A file still held open is tried again for five seconds; one that cannot be replaced even then
; is noted, and the installation fails with its name instead of reporting success.
!macro DateiErsetzen QUELLE NAME
    StrCpy $R0 0
    ${Do}
        ClearErrors
        File "${QUELLE}"
        ${IfNot} ${Errors}
            ${Break}
        ${EndIf}
        IntOp $R0 $R0 + 1
        ${If} $R0 >= 20
            StrCpy $NichtErsetzt "$NichtErsetzt$\r$\n${NAME}"
            ${Break}
        ${EndIf}
        Sleep 250
    ${Loop}
!macroend

Section "Fernwerk" SecProgramm
    SectionIn RO
    SetShellVarContext all
    SetOutPath "$INSTDIR"
    SetOverwrite try
    !include "${FILES}"
    SetOverwrite on
    ${If} $NichtErsetzt != ""
        MessageBox MB_OK|MB_ICONSTOP "Diese Dateien in $INSTDIR konnten nicht ersetzt werden, weil ein anderes Programm sie geöffnet hält:$NichtErsetzt$\r$\n$\r$\nDie Installation ist nicht vollständig. Bitte schließen Sie das Programm und installieren Sie noch einmal." /SD IDOK
        SetErrorLevel 4
        Abort
    ${EndIf}
    ; The shortcuts start the program in its own folder.
    SetOutPath "$INSTDIR"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortcut "$SMPROGRAMS\${NAME}.lnk" "$INSTDIR\fernwerk.exe" "" "$INSTDIR\fernwerk.exe" 0
    ; Chosen again on every installation: the section below puts it back when ticked.
    Delete "$SMSTARTUP\${NAME}.lnk"

    ; The settings and tables are the same for every user of the machine, so every user may
    ; change them, whoever started Fernwerk first: the local Users group (BU) gets the right to
    ; change, inherited by the files, besides the rights the folder inherits from ProgramData.
    ; The files already there stay as they are.
    CreateDirectory "$APPDATA\Fernwerke"
    System::Call 'advapi32::ConvertStringSecurityDescriptorToSecurityDescriptorW(w "D:AI(A;OICI;0x1301bf;;;BU)", i 1, *p .r1, p 0) i.r0'
    StrCpy $2 "-"
    ${If} $0 <> 0
        System::Call 'advapi32::GetSecurityDescriptorDacl(p r1, *i .r3, *p .r4, *i .r5) i.r0'
        ; DACL_SECURITY_INFORMATION | UNPROTECTED_DACL_SECURITY_INFORMATION
        System::Call 'advapi32::SetNamedSecurityInfoW(w "$APPDATA\Fernwerke", i 1, i 0x20000004, p 0, p 0, p r4, p 0) i.r2'
        System::Call 'kernel32::LocalFree(p r1)'
    ${EndIf}
    ${If} $2 != 0
        MessageBox MB_OK|MB_ICONEXCLAMATION "Die Rechte des Ordners $APPDATA\Fernwerke ließen sich nicht setzen (Fehler $2): nur der Benutzer, der Fernwerk zuerst startet, kann dort speichern." /SD IDOK
        SetErrorLevel 5
    ${EndIf}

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
    SetOutPath "$INSTDIR"
    CreateShortcut "$SMSTARTUP\${NAME}.lnk" "$INSTDIR\fernwerk.exe" "" "$INSTDIR\fernwerk.exe" 0
SectionEnd

Function .onInit
    SetRegView 64
    StrCpy $Lief 0
    ; The start at login stays as it was chosen before; /AUTOSTART chooses it, also for a silent
    ; installation.
    SetShellVarContext all
    ${If} ${FileExists} "$SMSTARTUP\${NAME}.lnk"
        !insertmacro SelectSection ${SecAutostart}
    ${EndIf}
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/AUTOSTART" $1
    ${IfNot} ${Errors}
        !insertmacro SelectSection ${SecAutostart}
    ${EndIf}
    ; Without pages the command line is the confirmation.
    ${If} ${Silent}
        Call FernwerkBeenden
        Pop $0
        ${If} $0 = 0
            SetErrorLevel 3
            Quit
        ${EndIf}
    ${EndIf}
FunctionEnd

; A silent update starts the program again that it closed; with pages the last page offers it.
Function .onInstSuccess
    ${If} ${Silent}
    ${AndIf} $Lief = 1
        Call FernwerkStarten
    ${EndIf}
FunctionEnd

Function un.onInit
    SetRegView 64
    ${If} ${Silent}
        Call un.FernwerkBeenden
        Pop $0
        ${If} $0 = 0
            SetErrorLevel 3
            Quit
        ${EndIf}
    ${EndIf}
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
