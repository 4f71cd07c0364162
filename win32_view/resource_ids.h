#pragma once
// The resources every program with the panel's window carries (win32_view/resources.rc).

#define FANCFG_ICON_RESOURCE 128
#define FANCFG_BANNER_RESOURCE 129

#ifdef __cplusplus
namespace fancfg::win32_view {
// The application's icon, as the panel's template names it.
inline constexpr int kIconResource = FANCFG_ICON_RESOURCE;
// The banner at the top of the panel, as a bitmap made from resources/banner.png at build time.
inline constexpr int kBannerResource = FANCFG_BANNER_RESOURCE;
}  // namespace fancfg::win32_view
#endif
