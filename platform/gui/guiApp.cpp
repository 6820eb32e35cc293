// Placeholder translation unit until the display-image bridge lands.
namespace platform::gui {}
