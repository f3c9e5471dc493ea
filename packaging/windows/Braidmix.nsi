; The Windows installer: the 64-bit VST3 and CLAP plug-ins, the standalone app and braidmix-render, and the factory
; presets as .vstpreset files for every host's preset browser. Built on Debian with makensis by scripts/package-windows.sh:
;
;   makensis -DVERSION=<x.y.z, the CMake project version> -DSTAGE=<staged files> -DOUTFILE=<installer.exe> Braidmix.nsi
;
; STAGE holds vst3/ (the contents of Braidmix.vst3), clap/ (Braidmix.clap), app/ (Braidmix.exe, braidmix-render.exe,
; demo-loop.wav), vstpresets/ (one .vstpreset per factory preset) and vstpresets-uninstall.nsh (the
; uninstaller's lines that delete those files).
;
; The plug-in carries its factory library and gives it to each user on the first run, so no
; preset goes into one user's folder here. "/S" installs and uninstalls silently. The uninstaller
; removes only what it installed: presets, the user default and the preferences are the user's
; work and stay.

; A 64-bit installer: it runs on any 64-bit Windows (and under Wine without its 32-bit part),
; and the plug-in is 64-bit only.
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true

!include "MUI2.nsh"
!include "x64.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"

!ifndef VERSION
    !error "define VERSION, STAGE and OUTFILE (see the top of this file)"
!endif
!ifndef STAGE
    !error "define VERSION, STAGE and OUTFILE (see the top of this file)"
!endif
!ifndef OUTFILE
    !error "define VERSION, STAGE and OUTFILE (see the top of this file)"
!endif

!define PRODUCT "Braidmix"
!define COMPANY "Quorvane"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
; The one bundle location every 64-bit VST3 host scans.
!define VST3_BUNDLE "$COMMONFILES64\VST3\${PRODUCT}.vst3"
; Where CLAP hosts look for 64-bit plug-ins: one file.
!define CLAP_FOLDER "$COMMONFILES64\CLAP"
; The all-users VST3 preset folder (under %ProgramData%), where hosts list a plug-in's presets.
!define VST3_PRESET_FOLDER "$APPDATA\VST3 Presets\${COMPANY}\${PRODUCT}"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${COMPANY}\${PRODUCT}"
RequestExecutionLevel admin
BrandingText "${COMPANY} ${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "CompanyName" "${COMPANY}"
VIAddVersionKey "FileDescription" "${PRODUCT} ${VERSION} installer"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "${COMPANY}"

!define MUI_ABORTWARNING
!define MUI_WELCOMEPAGE_TEXT "This installs ${PRODUCT} ${VERSION}:$\r$\n$\r$\n\
  - the VST3 plug-in, in $\"Common Files\VST3$\" where every host finds it;$\r$\n\
  - the CLAP plug-in, in $\"Common Files\CLAP$\";$\r$\n\
  - the standalone app and the braidmix-render command-line tool;$\r$\n\
  - the factory presets for your host's preset browser, for all users.$\r$\n\
  Each user gets the factory presets in the ${PRODUCT} menu on first use.$\r$\n$\r$\n\
  Rescan plug-ins in your host afterwards."
!define MUI_FINISHPAGE_RUN "$INSTDIR\Braidmix.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Start the ${PRODUCT} app"
!define MUI_FINISHPAGE_RUN_NOTCHECKED

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
    ${IfNot} ${RunningX64}
        MessageBox MB_ICONSTOP "${PRODUCT} needs 64-bit Windows." /SD IDOK
        Abort
    ${EndIf}
    ; The 64-bit registry, so the uninstall entry sits with the other 64-bit programs.
    SetRegView 64
    ; Installing over an earlier version keeps the folder that one was given.
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 != ""
        StrCpy $INSTDIR $0
    ${EndIf}
FunctionEnd

Function un.onInit
    SetRegView 64
FunctionEnd

Section "${PRODUCT}" SectionMain
    SectionIn RO
    SetOverwrite on

    ; A bundle left by an earlier version may hold files this one no longer has.
    RMDir /r "${VST3_BUNDLE}"
    SetOutPath "${VST3_BUNDLE}"
    File /r "${STAGE}/vst3/*"

    SetOutPath "${CLAP_FOLDER}"
    File "${STAGE}/clap/${PRODUCT}.clap"

    SetOutPath "$INSTDIR"
    File "${STAGE}/app/Braidmix.exe"
    File "${STAGE}/app/braidmix-render.exe"
    ; braidmix-render renders this loop when it is given no input file.
    File "${STAGE}/app/demo-loop.wav"
    WriteUninstaller "$INSTDIR\Uninstall.exe"

    ; SetShellVarContext all: $APPDATA is the all-users folder (%ProgramData%) from here on.
    SetShellVarContext all
    SetOutPath "${VST3_PRESET_FOLDER}"
    File "${STAGE}/vstpresets/*.vstpreset"

    ; The shortcut starts the app in its own folder (the current out path when it is made).
    SetOutPath "$INSTDIR"
    CreateShortCut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\Braidmix.exe"

    ; The entry in the list of installed programs. EstimatedSize is in KiB.
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    ${GetSize} "${VST3_BUNDLE}" "/S=0K" $3 $1 $2
    IntOp $0 $0 + $3
    ${GetSize} "${CLAP_FOLDER}" "/M=${PRODUCT}.clap /S=0K" $3 $1 $2
    IntOp $0 $0 + $3
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${COMPANY}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Braidmix.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    ; Only the files the installer put there, one by one: the folder may have been chosen by the
    ; user and hold other things.
    Delete "$INSTDIR\Braidmix.exe"
    Delete "$INSTDIR\braidmix-render.exe"
    Delete "$INSTDIR\demo-loop.wav"
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"
    ; The company folder goes only when nothing else of ours is left in it.
    RMDir "$PROGRAMFILES64\${COMPANY}"

    RMDir /r "${VST3_BUNDLE}"
    Delete "${CLAP_FOLDER}\${PRODUCT}.clap"
    ; The CLAP folder is shared with other plug-ins: removed only when empty.
    RMDir "${CLAP_FOLDER}"

    SetShellVarContext all
    Delete "$SMPROGRAMS\${PRODUCT}.lnk"
    !include "${STAGE}/vstpresets-uninstall.nsh"
    ; Only when empty: a host may have saved presets of its own there.
    RMDir "${VST3_PRESET_FOLDER}"
    RMDir "$APPDATA\VST3 Presets\${COMPANY}"

    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    ; Presets, "User_Default.brxp" and the preferences file stay where they are.
SectionEnd
