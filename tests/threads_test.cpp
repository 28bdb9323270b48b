// Eight threads calling the entry points at once, on problems large enough
// that the kernel takes buffers from its pool, give results bit-identical
// to the same calls made one after another.
#include <veltrin_blas/veltrin_blas.hpp>

#include "dense.hpp"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// Inputs for one thread, built once and only read by both the sequential and the concurrent runs.
struct Work {
  int n;  // order of the LU system
  std::vector<double> matrix, rhs, gemv_a, gemv_x, gemv_y;
};

// Outputs of one run; the statuses start at -1000 so a status never written cannot pass as 0.
struct Result {
  std::vector<double> factors, solution, product_n, product_t;
  std::vector<int> pivots;
  std::vector<double> norms;
  int factor_status = -1000, solve_status = -1000;
};

constexpr int kGemvRows = 700;
constexpr int kGemvCols = 300;

Work make_work(int index) {
  // Seeding from the index makes each thread's inputs reproducible and different from the others'.
  std::mt19937_64 rng(static_cast<unsigned>(1000 + index));
  Work w;
  // For index 0..7 this gives orders 96, 111, ... 201, so each thread factorises a different size.
  w.n = 96 + 15 * index;  // 96 .. 201
  w.matrix = random_matrix(w.n, w.n, w.n, rng);
  // Three right-hand sides, each of length n, packed with leading dimension n.
  w.rhs = random_matrix(w.n, 3, w.n, rng);
  w.gemv_a = random_matrix(kGemvRows, kGemvCols, kGemvRows, rng);
  w.gemv_x = random_vector(kGemvRows, rng);
  w.gemv_y = random_vector(kGemvRows, rng);
  return w;
}

Result run(Work const& w) {
  Result r;
  r.factors = w.matrix;
  r.pivots.assign(static_cast<size_t>(w.n), 0);
  r.factor_status = _dgetrf(w.n, w.n, r.factors.data(), w.n, r.pivots.data());
  r.solution = w.rhs;
  r.solve_status =
      _dgetrs('N', w.n, 3, r.factors.data(), w.n, r.pivots.data(), r.solution.data(), w.n);

  r.product_n = w.gemv_y;
  _dgemv('N', kGemvRows, kGemvCols, 1.5, w.gemv_a.data(), kGemvRows, w.gemv_x.data(), 1, 0.5,
         r.product_n.data(), 1);
  r.product_t = w.gemv_y;
  _dgemv('T', kGemvRows, kGemvCols, -1.0, w.gemv_a.data(), kGemvRows, w.gemv_x.data(), 2, 2.0,
         r.product_t.data(), -1);
  // The first norm covers all 700*300 entries; the second reads x[0], x[2], ... x[698], which is
  // 350 values.
  r.norms = {_dnrm2(static_cast<int>(w.gemv_a.size()), w.gemv_a.data(), 1),
             _dnrm2(kGemvRows / 2, w.gemv_x.data(), 2)};
  return r;
}

TEST(Threads, ConcurrentCallsMatchSequentialOnesBitForBit) {
  constexpr int kThreads = 8;
  constexpr int kRounds = 4;
  std::vector<Work> work;
  std::vector<Result> sequential;
  for (int t = 0; t < kThreads; ++t) {
    work.push_back(make_work(t));
    sequential.push_back(run(work.back()));
  }

  // Each thread pushes only into its own inner vector, and the outer one is sized before any
  // thread starts, so it never reallocates under them.
  std::vector<std::vector<Result>> concurrent(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value so each thread keeps its own index; everything else is by reference
    // and stays alive until the joins below.
    threads.emplace_back([&, t] {
      for (int round = 0; round < kRounds; ++round) {
        concurrent[static_cast<size_t>(t)].push_back(run(work[static_cast<size_t>(t)]));
      }
    });
  }
  for (auto& thread : threads) {
    thread.join();
  }

  for (int t = 0; t < kThreads; ++t) {
    Result const& expected = sequential[static_cast<size_t>(t)];
    // The sequential results serve as the reference, so they must have succeeded before any
    // comparison means anything.
    ASSERT_EQ(expected.factor_status, 0);
    ASSERT_EQ(expected.solve_status, 0);
    for (Result const& got : concurrent[static_cast<size_t>(t)]) {
      EXPECT_EQ(got.factor_status, 0);
      EXPECT_EQ(got.solve_status, 0);
      // Pivots and every floating-point output must match exactly, not within a tolerance, in each
      // of the four rounds.
      EXPECT_EQ(got.pivots, expected.pivots) << "thread " << t;
      EXPECT_TRUE(same_bits(got.factors, expected.factors)) << "thread " << t;
      EXPECT_TRUE(same_bits(got.solution, expected.solution)) << "thread " << t;
      EXPECT_TRUE(same_bits(got.product_n, expected.product_n)) << "thread " << t;
      EXPECT_TRUE(same_bits(got.product_t, expected.product_t)) << "thread " << t;
      EXPECT_TRUE(same_bits(got.norms, expected.norms)) << "thread " << t;
    }
  }
}

}  // namespace
