#include "explorer/powershell_scripts.h"

namespace querrin {
namespace {

// "{pid}" marks the two comparisons that name Explorer's process id.
constexpr const char* kPrimaryTemplate = R"PS($shell = New-Object -ComObject Shell.Application
$windows = $shell.Windows()
foreach ($window in $windows) {
    try {
        $windowProcessId = $window.Document.Application.ProcessID
        if ($windowProcessId -eq {pid}) {
            $url = $window.LocationURL
            if ($url -and $url.StartsWith("file:///")) {
                $candidate = [System.Uri]::UnescapeDataString($url.Substring(8))
                if (Test-Path $candidate -PathType Container) {
                    Write-Output $candidate
                    exit 0
                }
            }
            if ($window.Document) {
                $folder = $window.Document.Folder
                if ($folder -and $folder.Self) {
                    $candidate = $folder.Self.Path
                    if ($candidate -and (Test-Path $candidate -PathType Container)) {
                        Write-Output $candidate
                        exit 0
                    }
                }
            }
        }
    } catch {
        continue
    }
}
Add-Type -TypeDefinition @"
using System;
using System.Runtime.InteropServices;
public class Win32 {
    [DllImport("user32.dll")]
    public static extern IntPtr GetForegroundWindow();
    [DllImport("user32.dll")]
    public static extern uint GetWindowThreadProcessId(IntPtr hWnd, out uint lpdwProcessId);
}
"@
$foreground = [Win32]::GetForegroundWindow()
$foregroundProcessId = 0
[Win32]::GetWindowThreadProcessId($foreground, [ref]$foregroundProcessId) | Out-Null
if ($foregroundProcessId -eq {pid}) {
    foreach ($window in $windows) {
        try {
            if ($window.HWND -eq $foreground.ToInt64()) {
                $url = $window.LocationURL
                if ($url -and $url.StartsWith("file:///")) {
                    $candidate = [System.Uri]::UnescapeDataString($url.Substring(8))
                    if (Test-Path $candidate -PathType Container) {
                        Write-Output $candidate
                        exit 0
                    }
                }
            }
        } catch {
            continue
        }
    }
}
Write-Error "No valid explorer path found"
exit 1
)PS";

constexpr const char* kFallback = R"PS($shell = New-Object -ComObject Shell.Application
$windows = $shell.Windows()
Add-Type -TypeDefinition @"
using System;
using System.Runtime.InteropServices;
public class Win32 {
    [DllImport("user32.dll")]
    public static extern IntPtr GetForegroundWindow();
}
"@
$foreground = [Win32]::GetForegroundWindow()
foreach ($window in $windows) {
    try {
        if ($window.HWND -eq $foreground.ToInt64()) {
            $url = $window.LocationURL
            if ($url -and $url.StartsWith("file:///")) {
                $candidate = [System.Uri]::UnescapeDataString($url.Substring(8))
                if (Test-Path $candidate -PathType Container) {
                    Write-Output $candidate
                    exit 0
                }
            } elseif ($window.Document) {
                $folder = $window.Document.Folder
                if ($folder -and $folder.Self) {
                    $candidate = $folder.Self.Path
                    if ($candidate -and (Test-Path $candidate -PathType Container)) {
                        Write-Output $candidate
                        exit 0
                    }
                }
            }
        }
    } catch {
        continue
    }
}
Write-Error "No valid path found in fallback method"
exit 1
)PS";

}  // namespace

// The id enters the script as decimal digits of an integer, so it needs no quoting. Replacing the
// exact marker leaves the many braces of the PowerShell and C# code alone, which a format function
// would take for its own.
std::string primary_script(std::int64_t explorer_pid) {
  std::string script = kPrimaryTemplate;
  const std::string marker = "{pid}";
  const std::string pid = std::to_string(explorer_pid);
  for (auto at = script.find(marker); at != std::string::npos; at = script.find(marker, at)) {
    script.replace(at, marker.size(), pid);
    // Continues behind the inserted digits: for id 4312, "-eq {pid})" becomes "-eq 4312)" and the
    // search moves on by 4, to find the second comparison.
    at += pid.size();
  }
  return script;
}

std::string fallback_script() { return kFallback; }

}  // namespace querrin
