! SHELX HKLF 4 files whose values fill their columns, written by gfortran with the format's own
! edit descriptors, for reflection_readers_test.cpp: strong intensities (F2 of 10000.00 and
! more fill F8.2 and touch l), indices that fill I4 ("  10-10  12"), and the same records with
! six direction cosines, negative ones touching each other. Each file ends with its 0 0 0 line.
! Build and run in this directory:
!   gfortran -o /tmp/shelx_full_columns shelx_full_columns.f90 && /tmp/shelx_full_columns
program shelx_full_columns
  implicit none
  integer :: h(4) = [1, 10, -2, 3], k(4) = [0, -10, 1, 3], l(4) = [0, 12, -999, 1]
  real :: f2(4) = [12345.67, 23456.78, 34.5, 99999.99], sig(4) = [1234.56, 12.5, 0.75, 345.67]
  integer :: code(4) = [1, 1, 3, 2]
  real :: c(6) = [-0.12345, -0.23456, -0.34567, 0.45678, -0.56789, -0.67891]
  integer :: i

  open (10, file='shelx_full_columns.hkl', status='replace')
  do i = 1, 4
    write (10, '(3I4,2F8.2,I4)') h(i), k(i), l(i), f2(i), sig(i), code(i)
  end do
  write (10, '(3I4,2F8.2,I4)') 0, 0, 0, 0.0, 0.0, 0
  close (10)
  open (10, file='shelx_full_columns_cos.hkl', status='replace')
  do i = 1, 4
    write (10, '(3I4,2F8.2,I4,6F8.5)') h(i), k(i), l(i), f2(i), sig(i), code(i), c
  end do
  write (10, '(3I4,2F8.2,I4,6F8.5)') 0, 0, 0, 0.0, 0.0, 0, [0.0, 0.0, 0.0, 0.0, 0.0, 0.0]
  close (10)
end program shelx_full_columns
