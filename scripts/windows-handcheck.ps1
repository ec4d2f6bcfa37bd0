# Hand checks of vorn.exe on a real Windows 10 or 11 machine: what Wine
# cannot show.  Run from a PowerShell console in the folder that holds
# vorn.exe, the "roms" folder and "nabupc\hello.npz" (the files that
# scripts/run.sh uses), as an ordinary user; step 4 needs an administrator
# console.  Each step says what to do and what must be seen; the script
# asks for a verdict and prints a summary at the end.
#
#   powershell -ExecutionPolicy Bypass -File windows-handcheck.ps1 [-Exe .\vorn.exe]

param([string]$Exe = ".\vorn.exe")

$ErrorActionPreference = "Stop"
if (-not (Test-Path $Exe)) { Write-Error "no $Exe here" }
$Exe = (Resolve-Path $Exe).Path
$nabu = @("nabupc", "-rompath", "roms;.", "-hcca", "hcca_local", "-npz", "nabupc\hello.npz")
$results = [ordered]@{}

function Ask([string]$name, [string]$expected) {
	Write-Host ""
	Write-Host "Expected: $expected" -ForegroundColor Cyan
	$answer = Read-Host "Seen as expected? [y/n]"
	$results[$name] = if ($answer -match '^[yY]') { "pass" } else { "FAIL" }
}

function Step([string]$text) {
	Write-Host ""
	Write-Host "== $text" -ForegroundColor Yellow
}

# 1. Ctrl+C with a machine running asks for an orderly exit; a second
# one, while a stop callback loops, stops it at once and the exit ends in
# order with status 10 (a script was cut)
Step "1. Ctrl+C: press Ctrl+C in THIS console once the NABU PC window shows"
& $Exe @nabu -video gdi -sound none
$code = $LASTEXITCODE
Write-Host "exit code: $code"
$results["ctrl-c exit code 0"] = if ($code -eq 0) { "pass" } else { "FAIL ($code)" }
Ask "ctrl-c text" "'Caught Ctrl+C, exit requested' on the console, and the window closed in order"
Step "1b. Ctrl+C twice: press Ctrl+C once the NABU PC window shows, then again within a second of 'stopping' (the exit interrupts the loop itself 1.5 s after the first)"
$loop = Join-Path $env:TEMP "vorn-stop-loop.lua"
Set-Content -Path $loop -Value 'emu.register_stop(function() print("stopping") while true do end end)'
& $Exe @nabu -video gdi -sound none -autoboot_script $loop
$code = $LASTEXITCODE
Write-Host "exit code: $code"
$results["second ctrl-c exit code 10"] = if ($code -eq 10) { "pass" } else { "FAIL ($code)" }
Ask "second ctrl-c text" "'Caught Ctrl+C, exit requested', 'stopping', then 'Caught Ctrl+C, scripts stopped' and the stop callback's interrupted error on the console"

# 2. Closing the console window while a machine runs asks for an orderly exit
Step "2. Console close: a new console starts the NABU PC; close THAT console window (its X button)"
$log = Join-Path $env:TEMP "vorn-console-close.txt"
Remove-Item $log -ErrorAction SilentlyContinue
$inner = "& '$Exe' $($nabu -join ' ') -video gdi -sound none 2> '$log'; exit `$LASTEXITCODE"
$p = Start-Process powershell -ArgumentList "-NoProfile", "-Command", $inner -PassThru
$p.WaitForExit()
if (Test-Path $log) { Get-Content $log }
Ask "console close" "'Caught console close, exit requested' in the text above, and the window closed in order (no crash report)"

# 3. A double-click start shows errors in message boxes titled "VORN"
Step "3. Double click: Explorer opens this folder; double-click vorn.exe there"
Write-Host "   (with no arguments vorn.exe looks for a default system; rename the 'roms' folder first so that it fails)"
Start-Process explorer.exe -ArgumentList (Split-Path $Exe)
Read-Host "Press Enter when the message box has been seen and closed"
Ask "double-click boxes" "a message box titled 'VORN' with the error text; no console window stays open; two quick errors arrive together in one box"

# 4. Physical drives (administrator console): drive 0 opens for reading and
#    reports the disk's full length, and is never created or truncated
Step "4. Physical drive: the NABU PC's hard disk option on \\.\physicaldrive1 (a spare USB stick!)"
Write-Host "   Example: $Exe nabupc -hard1 \\.\physicaldrive1 -video gdi -sound none"
Write-Host "   Compare the size the media menu shows with Get-Disk:"
try { Get-Disk | Format-Table Number, FriendlyName, Size } catch { Write-Host "   (Get-Disk needs an administrator console)" }
Ask "physical drive" "the drive opens, its size equals Get-Disk's Size, and its contents are unchanged after exit"

# 5. Full-screen mode changes and gamma ramps, for the renderers that use the
#    window's own switch (GDI, OpenGL) and for Direct3D's full-screen device
foreach ($video in @("gdi", "opengl")) {
	Step "5. Full screen ($video): the NABU PC at 640x480 with switched resolution and a gamma ramp"
	$log = Join-Path $env:TEMP "vorn-fullscreen-$video.txt"
	& $Exe @nabu -video $video -sound none -nowindow -switchres -resolution 640x480 -full_screen_gamma 2.0 -full_screen_brightness 1.2 -verbose -seconds_to_run 15 2>&1 | Out-File $log
	Get-Content $log | Select-String -Pattern "^Display:|^  +[0-9]+x" | Select-Object -First 12
	$results["$video mode chosen"] = if (Select-String -Path $log -Pattern "Display: Mode selected =  640x 480@" -Quiet) { "pass" } else { "FAIL (no 'Display: Mode selected =  640x 480@...' line)" }
	Ask "$video full-screen mode change" "the display switched to 640x480 for 15 seconds and back to its own mode afterwards"
	Ask "$video gamma ramp" "the picture was clearly brighter in full screen (gamma 2.0) and the desktop's colours were normal again after exit"
}

Step "5. Full screen and back: press Alt+Enter in the window, wait, press it again, then close the window"
& $Exe @nabu -video gdi -sound none -window -switchres -resolution 640x480 -full_screen_gamma 2.0 | Out-Null
Ask "mode restored on leaving full screen" "the first Alt+Enter switched the display to 640x480 with the brighter ramp; the second gave the desktop its own mode and colours back at once, with the program still running"

Step "5. Direct3D: its full-screen device picks the mode itself"
$log = Join-Path $env:TEMP "vorn-fullscreen-d3d.txt"
& $Exe @nabu -video d3d -sound none -nowindow -switchres -resolution 640x480 -full_screen_gamma 2.0 -verbose -seconds_to_run 10 2>&1 | Out-File $log
$results["d3d mode chosen"] = if (Select-String -Path $log -Pattern "Direct3D: Mode selected =  640x 480@" -Quiet) { "pass" } else { "FAIL" }
Ask "d3d full screen" "640x480 and brighter for 10 seconds, the desktop as before afterwards"

# 6. The window: maximized to the work area, the maximize button, sizing
Step "6. Window: the NABU PC starts maximized; use the maximize button twice, then drag the frame's corner"
& $Exe @nabu -video gdi -sound none -window -seconds_to_run 60 | Out-Null
Ask "maximized to the work area" "at start the window was as large as the aspect allows inside the work area: the task bar stayed visible and uncovered"
Ask "maximize button" "the first press shrank the window to its smallest size, the second made it as large as at start again (never a Windows 'maximized' frame)"
Ask "sizing loop" "while the corner was held, the machine stood still (the lights and the picture did not change), the picture followed the new size about eight times a second, and the machine went on when the button was released; without Control the window kept the aspect, with Control held any size was allowed"
Step "6. Window: at its smallest size"
& $Exe @nabu -video gdi -sound none -window -nomaximize -seconds_to_run 15 | Out-Null
Ask "smallest start" "the window opened at its smallest size with the whole NABU screen in it (the text 'HCCA PORT' complete)"

& $Exe @nabu -video gdi -sound none -seconds_to_run 30 | Out-Null
Ask "alt+enter" "during the last 30 s run, Alt+Enter switched the window to full screen and back; dragging the frame resized it keeping the aspect"

# 7. The native debugger where Wine differs: the system's file dialogs, the
#    mouse wheel over the views, the break key while the machine runs, and
#    Alt+F4 on the console
Step "7. Debugger: the NABU PC stops in the debugger; in the console's Media menu use Floppydisk1 > Create..., then Mount File..."
& $Exe @nabu -option1 fdc -video gdi -sound none -window -debug -debugger windows | Out-Null
Ask "debugger dialogs" "Create... showed the 'Save As' dialog in this folder with the types 'Media Image Files (*.vfi; *.dfi; *.img)' and 'All Files (*.*)'; Mount File... showed the 'Open' dialog with 'Archive Files (*.zip; *.7z)' between them; Cancel changed nothing"
Ask "debugger wheel" "the mouse wheel over the console's disassembly and output views scrolled the view under the pointer, three rows a notch"
Ask "debugger break key" "after F5 (Run) the machine ran; with the console focused, the ~ key stopped it again at once and the edit box showed no ~"
Ask "debugger alt+f4" "Alt+F4 on the console hid every debugger window and let the machine run; Alt+F4 on a memory window closed only that window"

Write-Host ""
Write-Host "== Summary" -ForegroundColor Yellow
$results.GetEnumerator() | ForEach-Object { "{0,-28} {1}" -f $_.Key, $_.Value }
if ($results.Values -match "FAIL") { exit 1 }
exit 0
