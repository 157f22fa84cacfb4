! Expected listing of the inverse normal matrix and the correlations of three refined
! parameters (correlations above 50 % in absolute value), with the row format built from its
! template. Build: gfortran -o matrix matrix.f90 && ./matrix
program matrix
  implicit none
  integer, parameter :: n = 3
  real :: rjac(n, n), vx(n)
  character(len=20) :: names(n)
  character(len=20) :: fmt
  integer :: i, j, ic
  real(kind=8) :: dd, s, c

  names = [character(len=20) :: 'Scale_ph1_pat1', 'Biso_Pb', 'Zero_pat1']
  rjac = reshape([4.0, -1.6, 0.5, -1.6, 1.0, 0.25390625, 0.5, 0.25390625, 0.25], [n, n])
  vx = [1.5e-4, -2.25e-3, 12.5]
  open(7, file='matrix_out.txt', status='replace')
  fmt = '(i4,   g11.3,g14.3)'
  write(fmt(5:7), '(i3)') n
  write(7, '(/,A,/)') ' ==> Inverse of the LSQ matrix and final list of shifts:'
  write(7, '(4X,50I11)') (j, j = 1, n)
  do i = 1, n
    write(7, fmt) i, (rjac(i, j), j = 1, n), vx(i)
  end do
  write(7, '(/,/,A)') ' => Parameters with Correlation greater that 50% ==>'
  do i = 1, n - 1
    do j = i + 1, n
      dd = dble(rjac(i, i)) * dble(rjac(j, j))
      s = 1.0d0
      if (dd < 0.0d0) s = -1.0d0
      c = 100.0d0 * dble(rjac(i, j)) * s / sqrt(abs(dd))
      ic = nint(c)
      if (abs(ic) > 50) write(7, '(A,A,A,A,I4,A)') ' -> Correlation of parameter: ', adjustr(names(i)), &
          '      with: ', adjustr(names(j)) // '  -> ', ic, '%'
    end do
  end do
end program matrix
