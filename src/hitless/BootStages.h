#pragma once

namespace Orvo::BootStages {

inline constexpr const char* stageClass = "bootStageClass";

// On every boot.
inline constexpr const char* networkAgent = "NetworkAgent";
inline constexpr const char* errdisableStatusUpdate = "ErrdisableStatusUpdate";

// After a hitless reload.
inline constexpr const char* orvoStatusUpdate = "OrvoStatusUpdate";
inline constexpr const char* orvoSubIntfUp = "OrvoSubIntfUp";
inline constexpr const char* downLinksUpdate = "DownLinksUpdate";

}  // namespace Orvo::BootStages
