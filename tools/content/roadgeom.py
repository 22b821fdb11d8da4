"""Road geometry shared by the level files and the scenery: a link is the
quadratic Bezier curve from its start point through its control point to its
end point, as the game walks it."""
import math


def bezier(p0, a, p1, t):
    u = 1.0 - t
    return (u * u * p0[0] + 2 * t * u * a[0] + t * t * p1[0],
            u * u * p0[1] + 2 * t * u * a[1] + t * t * p1[1])


def tangent(p0, a, p1, t):
    dx = 2 * (1 - t) * (a[0] - p0[0]) + 2 * t * (p1[0] - a[0])
    dy = 2 * (1 - t) * (a[1] - p0[1]) + 2 * t * (p1[1] - a[1])
    n = math.hypot(dx, dy) or 1.0
    return dx / n, dy / n


def sample_link(p0, a, p1, step=4.0):
    """Points along the curve about `step` pixels apart, both ends included."""
    length = sum(math.dist(bezier(p0, a, p1, i / 64), bezier(p0, a, p1, (i + 1) / 64)) for i in range(64))
    n = max(2, int(length / step) + 1)
    return [bezier(p0, a, p1, i / (n - 1)) for i in range(n)]


class Road:
    """The level's road graph: points by id and links (sid, eid, anchor)."""

    def __init__(self, points, links):
        self.points = points
        self.links = links

    def ends(self, link):
        sid, eid, anchor = link
        return self.points[sid][:2], anchor, self.points[eid][:2]

    def polylines(self, step=4.0):
        return [sample_link(*self.ends(link), step=step) for link in self.links]

    def distance(self, x, y):
        """Distance from a point to the nearest road centre line."""
        best = float("inf")
        for line in self.polylines(step=3.0):
            for px, py in line:
                best = min(best, math.hypot(px - x, py - y))
        return best

    def role(self, name):
        return [pid for pid, p in self.points.items() if p[2] == name]

    def connects_spawn_to_goal(self):
        nexts = {}
        for sid, eid, _ in self.links:
            nexts.setdefault(sid, []).append(eid)
        goals = set(self.role("goal"))
        for start in self.role("spawn"):
            seen, todo = set(), [start]
            while todo:
                p = todo.pop()
                if p in goals:
                    break
                if p not in seen:
                    seen.add(p)
                    todo.extend(nexts.get(p, []))
            else:
                return False
        return bool(goals)


def smooth_road(corners, points, first_id, start_role="spawn", end_role="goal", join=None):
    """A road through the rounded corners of a polyline, added to `points`
    (id -> (x, y, role)); returns its links (sid, eid, anchor). Each link
    runs from the middle of one polyline edge to the middle of the next with
    the corner between them as its control point, so the road turns
    smoothly at every point; it starts on the first corner and ends on the
    last, or on the existing point `join` (which the last corner must
    equal), where a second road meets the first."""
    if len(corners) < 3:
        raise ValueError("a road needs three corners or more")
    ids = [first_id]
    points[first_id] = (corners[0][0], corners[0][1], start_role)
    for k in range(1, len(corners) - 2):
        (ax, ay), (bx, by) = corners[k], corners[k + 1]
        pid = first_id + k
        points[pid] = ((ax + bx) / 2.0, (ay + by) / 2.0, None)
        ids.append(pid)
    if join is None:
        last = first_id + len(corners) - 2
        points[last] = (corners[-1][0], corners[-1][1], end_role)
    else:
        last = join
        if tuple(points[join][:2]) != tuple(corners[-1]):
            raise ValueError("the joining road must end on the point it joins")
    ids.append(last)
    return [(ids[i], ids[i + 1], tuple(corners[i + 1])) for i in range(len(ids) - 1)]
