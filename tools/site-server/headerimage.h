#pragma once

#include <QByteArray>
#include <QImage>

class SiteServer;

// The agency's header image, which a report's photo feed names as its icon: a small
// banner, served as a GIF at HeaderImagePath.
namespace HeaderImage {
void add(SiteServer& server);

constexpr const char* HeaderImagePath = "/transportation/images/header.gif";

// The banner as drawn.
QImage banner();
// An image as a GIF 89a file: its colours reduced to at most 256, the pixels written
// as LZW codes of 9 bits, the code table cleared before it would need wider codes.
QByteArray gif(const QImage& image);
} // namespace HeaderImage
