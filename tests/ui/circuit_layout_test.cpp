#include "ui/circuit/circuit_layout.h"

#include <QTest>

#include <algorithm>
#include <random>
#include <vector>

// The shape of the 环路 view: the tree of sections never loops whatever the circuit
// holds, and the drawing's layout puts every drawn section in exactly one place, for
// trees as deep and as wide as a 100,000-row sheet can make them.
class CircuitLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void treeParentsCutLoops_data();
    void treeParentsCutLoops();
    void layoutPlacesEverySection_data();
    void layoutPlacesEverySection();
};

Q_DECLARE_METATYPE(std::vector<int>)

namespace {

using circuit_layout::kNone;
using circuit_layout::kNotDrawn;

sheet::Circuit circuitWithParents(const std::vector<int>& parents, bool tree = true)
{
    sheet::Circuit c;
    c.tree = tree;
    c.rows.resize(parents.size());
    for (std::size_t i = 0; i < parents.size(); ++i) {
        if (parents[i] >= 0)
            c.rows[i].parent = std::size_t(parents[i]);
    }
    return c;
}

// A random tree: each row hangs under an earlier one, or starts at the source.
std::vector<int> randomShape(int rows, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<int> shape(std::size_t(rows), kNone);
    for (int i = 1; i < rows; ++i) {
        const int p = int(random() % unsigned(i + 3)) - 3;
        shape[std::size_t(i)] = p < 0 ? kNone : p;
    }
    return shape;
}

} // namespace

void CircuitLayoutTest::treeParentsCutLoops_data()
{
    QTest::addColumn<std::vector<int>>("parents"); // -1: none
    QTest::addColumn<bool>("tree");
    QTest::addColumn<std::vector<int>>("shown");
    QTest::newRow("chain-kept") << std::vector<int>{-1, 0, 1} << true << std::vector<int>{-1, 0, 1};
    QTest::newRow("two-rows-naming-each-other") << std::vector<int>{1, 0} << true << std::vector<int>{1, -1};
    // 1 -> 3 -> 2 -> 1 with row 4 hanging under 3: the loop is cut where it closes.
    QTest::newRow("loop-with-a-row-below")
        << std::vector<int>{-1, 3, 1, 2, 3} << true << std::vector<int>{-1, 3, -1, 2, 3};
    QTest::newRow("own-upstream-at-the-top") << std::vector<int>{0, 0} << true << std::vector<int>{-1, 0};
    QTest::newRow("flat-sheet-all-at-the-top")
        << std::vector<int>{-1, 0, 1} << false << std::vector<int>{-1, -1, -1};
}

void CircuitLayoutTest::treeParentsCutLoops()
{
    QFETCH(std::vector<int>, parents);
    QFETCH(bool, tree);
    QFETCH(std::vector<int>, shown);
    const std::vector<int> got = circuit_layout::treeParents(circuitWithParents(parents, tree));
    QCOMPARE(got, shown);
    // The rows under each row are the ones that name it, in sheet order.
    const auto children = circuit_layout::treeChildren(got);
    QCOMPARE(children.size(), got.size() + 1);
    std::size_t listed = 0;
    for (std::size_t p = 0; p < children.size(); ++p) {
        QVERIFY(std::is_sorted(children[p].begin(), children[p].end()));
        for (int c : children[p])
            QCOMPARE(got[std::size_t(c)], p == got.size() ? kNone : int(p));
        listed += children[p].size();
    }
    QCOMPARE(listed, got.size());
}

void CircuitLayoutTest::layoutPlacesEverySection_data()
{
    QTest::addColumn<std::vector<int>>("shape");
    QTest::addColumn<int>("lanes");   // -1: not checked
    QTest::addColumn<int>("columns"); // -1: not checked
    std::vector<int> chain(100000);
    for (std::size_t i = 0; i < chain.size(); ++i)
        chain[i] = int(i) - 1;
    QTest::newRow("chain-of-100000") << chain << 1 << 100000;
    QTest::newRow("star-of-10000") << std::vector<int>(10000, kNone) << 10000 << 1;
    std::vector<int> comb(2000);
    // A main of 1000 sections, each with one branch of one section: the last main
    // section's branch carries on in the main's lane, the others drop below.
    for (int i = 0; i < 2000; ++i)
        comb[std::size_t(i)] = i < 1000 ? i - 1 : i - 1000;
    QTest::newRow("comb") << comb << 1000 << 1001;
    QTest::newRow("random-5000") << randomShape(5000, 7) << -1 << -1;
    std::vector<int> gaps = randomShape(300, 11);
    for (std::size_t i = 0; i < gaps.size(); i += 7) {
        // A row not drawn has nothing drawn under it.
        gaps[i] = kNotDrawn;
        for (std::size_t j = i + 1; j < gaps.size(); ++j) {
            if (gaps[j] != kNotDrawn && gaps[j] >= 0 && gaps[std::size_t(gaps[j])] == kNotDrawn)
                gaps[j] = kNotDrawn;
        }
    }
    QTest::newRow("rows-not-drawn") << gaps << -1 << -1;
    QTest::newRow("nothing-drawn") << std::vector<int>(3, kNotDrawn) << 1 << 0;
}

void CircuitLayoutTest::layoutPlacesEverySection()
{
    QFETCH(std::vector<int>, shape);
    QFETCH(int, lanes);
    QFETCH(int, columns);
    const circuit_layout::Layout layout = circuit_layout::layOut(shape);
    const std::size_t n = shape.size();
    if (lanes >= 0)
        QCOMPARE(layout.lanes, lanes);
    if (columns >= 0)
        QCOMPARE(layout.columns, columns);

    // Every drawn row once along the lanes; each lane a run of sections, each one
    // downstream of the one before, in consecutive columns.
    std::vector<int> seen(n, 0);
    std::size_t drawn = 0;
    for (std::size_t i = 0; i < n; ++i)
        drawn += shape[i] != kNotDrawn;
    QCOMPARE(layout.drawn(), drawn);
    QCOMPARE(int(layout.laneOffset.size()), layout.lanes + 1);
    int deepest = 0;
    for (int lane = 0; lane < layout.lanes; ++lane) {
        const int begin = layout.laneOffset[std::size_t(lane)];
        const int end = layout.laneOffset[std::size_t(lane) + 1];
        QVERIFY(drawn == 0 || end > begin);
        for (int k = begin; k < end; ++k) {
            const std::size_t r = std::size_t(layout.laneRows[std::size_t(k)]);
            QVERIFY(shape[r] != kNotDrawn);
            ++seen[r];
            QCOMPARE(layout.lane[r], lane);
            QCOMPARE(layout.depth[r], layout.laneColumn[std::size_t(lane)] + (k - begin));
            QCOMPARE(layout.depth[r], shape[r] == kNone ? 1 : layout.depth[std::size_t(shape[r])] + 1);
            if (k > begin)
                QCOMPARE(shape[r], layout.laneRows[std::size_t(k) - 1]);
            deepest = std::max(deepest, layout.depth[r]);
        }
    }
    for (std::size_t i = 0; i < n; ++i)
        QCOMPARE(seen[i], shape[i] == kNotDrawn ? 0 : 1);
    QCOMPARE(layout.columns, deepest);

    // A lane that starts below its upstream section's hangs from a bus at the end of
    // that section; the buses of a column are in lane order and never overlap.
    for (int lane = 1; lane < layout.lanes; ++lane) {
        const std::size_t first =
            std::size_t(layout.laneRows[std::size_t(layout.laneOffset[std::size_t(lane)])]);
        const int column = layout.depth[first] - 1;
        const int from = shape[first] == kNone ? 0 : layout.lane[std::size_t(shape[first])];
        QVERIFY(from < lane);
        const auto& buses = layout.buses[std::size_t(column)];
        QVERIFY(std::any_of(buses.begin(), buses.end(), [&](const circuit_layout::Bus& b) {
            return b.fromLane == from && b.toLane >= lane && b.row == shape[first];
        }));
    }
    for (const auto& buses : layout.buses) {
        for (std::size_t b = 0; b < buses.size(); ++b) {
            QVERIFY(buses[b].fromLane < buses[b].toLane);
            if (b > 0)
                QVERIFY(buses[b - 1].toLane < buses[b].fromLane);
        }
    }
}

QTEST_GUILESS_MAIN(CircuitLayoutTest)
#include "circuit_layout_test.moc"
