// Shape: inside tests of circles, arcs, round-ended lines, rounded rectangles and polygons, and their
// combinations, each with a bounding box so that painting visits only the pixels it may cover.
#include "tools/themegen/Shape.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

// Builds regions as closures: each factory returns a Shape whose inside test holds its own copy of
// the parameters, together with a box around it. Union and Minus capture whole shapes, so one
// contains call runs down through the nested tests. The box must hold every point the test
// accepts, because painting does not look outside it; a box that is too large only costs time.
double DistanceToSegment(double x, double y, ShapePoint a, ShapePoint b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length = dx * dx + dy * dy;
    // length is the squared length, so t is the projection as a fraction of the segment. For (5,
    // 3) against (0, 0) to (10, 0) it is 50 / 100 = 0.5 and the distance is 3. A segment of no
    // length counts as a point.
    double t = length > 0 ? ((x - a.x) * dx + (y - a.y) * dy) / length : 0;
    // Past either end the distance is taken to the end point, which is what makes a line's ends
    // round.
    t = std::clamp(t, 0.0, 1.0);
    const double px = a.x + t * dx - x;
    const double py = a.y + t * dy - y;
    return std::sqrt(px * px + py * py);
}

// The smallest box holding every box added; starts empty (inside out) so the first box sets it.
struct Bounds {
    double left = std::numeric_limits<double>::max();
    double top = std::numeric_limits<double>::max();
    double right = std::numeric_limits<double>::lowest();
    double bottom = std::numeric_limits<double>::lowest();

    void add(double l, double t, double r, double b) {
        left = std::min(left, l);
        top = std::min(top, t);
        right = std::max(right, r);
        bottom = std::max(bottom, b);
    }
};

} // namespace

Shape Shape::Circle(double cx, double cy, double radius) {
    return Shape(
        [=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius; },
        cx - radius, cy - radius, cx + radius, cy + radius);
}

Shape Shape::Arc(double cx, double cy, double radius, double thickness, double fromDegrees,
                 double toDegrees) {
    // The band lies half on each side of the radius: radius 10 and thickness 4 cover 8 to 12.
    const double inner = radius - thickness / 2;
    const double outer = radius + thickness / 2;
    return Shape(
        [=](double x, double y) {
            const double d = std::hypot(x - cx, y - cy);
            if (d < inner || d > outer) {
                return false;
            }
            double angle = std::atan2(y - cy, x - cx) * 180.0 / std::numbers::pi;
            // atan2 gives -180 to 180, so the angle is raised by full turns until it reaches the
            // start. For an arc from 135 to 405, 30 becomes 390 and is inside, while 90 becomes
            // 450 and is not.
            while (angle < fromDegrees) {
                angle += 360;
            }
            return angle <= toDegrees;
        },
        cx - outer, cy - outer, cx + outer, cy + outer);
}

Shape Shape::Line(ShapePoint a, ShapePoint b, double thickness) {
    const double half = thickness / 2;
    return Shape([=](double x, double y) { return DistanceToSegment(x, y, a, b) <= half; },
                 std::min(a.x, b.x) - half, std::min(a.y, b.y) - half, std::max(a.x, b.x) + half,
                 std::max(a.y, b.y) + half);
}

Shape Shape::RoundRect(double left, double top, double right, double bottom, double radius) {
    return Shape(
        [=](double x, double y) {
            if (x < left || x > right || y < top || y > bottom) {
                return false;
            }
            // The nearest point of the rectangle shrunk by the radius; for a point inside that one
            // the distance is 0. In a 10 x 10 square with radius 2, (1, 1) is measured from (2, 2)
            // and is inside, the corner (0, 0) is not. The radius must not exceed half of either
            // side, or the clamp limits cross.
            const double nx = std::clamp(x, left + radius, right - radius);
            const double ny = std::clamp(y, top + radius, bottom - radius);
            return (x - nx) * (x - nx) + (y - ny) * (y - ny) <= radius * radius;
        },
        left, top, right, bottom);
}

Shape Shape::Polygon(std::vector<ShapePoint> points) {
    Bounds box;
    // The box is taken before the points are moved into the closure.
    for (const ShapePoint& p : points) {
        box.add(p.x, p.y, p.x, p.y);
    }
    return Shape(
        [points = std::move(points)](double x, double y) {
            bool inside = false;
            // j starts at the last point, so the closing edge is tested too.
            for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
                const ShapePoint& a = points[i];
                const ShapePoint& b = points[j];
                // Counts the edges crossed to the right of the point; an odd count is inside. The
                // first test also keeps level edges away from the division, and gives a corner
                // shared by two edges to the right ones only once.
                if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) {
                    inside = !inside;
                }
            }
            return inside;
        },
        box.left, box.top, box.right, box.bottom);
}

Shape Shape::Union(std::vector<Shape> parts) {
    Bounds box;
    for (const Shape& part : parts) {
        box.add(part.left(), part.top(), part.right(), part.bottom());
    }
    return Shape(
        [parts = std::move(parts)](double x, double y) {
            return std::any_of(parts.begin(), parts.end(), [&](const Shape& s) { return s.contains(x, y); });
        },
        box.left, box.top, box.right, box.bottom);
}

Shape Shape::Minus(Shape shape, Shape hole) {
    // Read before the shape is moved away. The hole can only remove points, so the box of the
    // first shape still holds the result.
    const double left = shape.left();
    const double top = shape.top();
    const double right = shape.right();
    const double bottom = shape.bottom();
    return Shape([shape = std::move(shape), hole = std::move(hole)](
                     double x, double y) { return shape.contains(x, y) && !hole.contains(x, y); },
                 left, top, right, bottom);
}
