// Shape: a filled region in design units (an icon is 48 units wide whatever its pixel size), given by an
// inside test and a bounding box; the factories make the few figures the theme's icons are built from.
#pragma once

#include <functional>
#include <utility>
#include <vector>

struct ShapePoint {
    double x = 0;
    double y = 0;
};

class Shape {
public:
    using Inside = std::function<bool(double x, double y)>;

    Shape(Inside inside, double left, double top, double right, double bottom)
        : m_inside(std::move(inside)), m_left(left), m_top(top), m_right(right), m_bottom(bottom) {}

    bool contains(double x, double y) const { return m_inside(x, y); }
    double left() const { return m_left; }
    double top() const { return m_top; }
    double right() const { return m_right; }
    double bottom() const { return m_bottom; }

    static Shape Circle(double cx, double cy, double radius);
    // A band between two radii, from one angle to another (degrees, clockwise from the positive x axis,
    // y pointing down), the shorter or longer way as given: from <= to.
    static Shape Arc(double cx, double cy, double radius, double thickness, double fromDegrees,
                     double toDegrees);
    // A thick line with round ends.
    static Shape Line(ShapePoint a, ShapePoint b, double thickness);
    static Shape RoundRect(double left, double top, double right, double bottom, double radius);
    // Even-odd filled polygon.
    static Shape Polygon(std::vector<ShapePoint> points);
    // Points in either shape.
    static Shape Union(std::vector<Shape> parts);
    // Points of the first shape that are not in the second.
    static Shape Minus(Shape shape, Shape hole);

private:
    Inside m_inside;
    double m_left;
    double m_top;
    double m_right;
    double m_bottom;
};
