! Fixed lines of the simulated anomalous stepped profile file of the test job of
! anomalous_files_test.cpp, written with the same formats and single-precision values.
program stepped_lines
  implicit none
  real :: zero = 0.02, sycos = 0.01, sysin = -0.005, thmin = 18.0, thmax = 30.0, step = 0.5
  real :: lambda1 = 1.54, lambda2 = 1.5444
  real :: refs(3) = (/ 20.0, 24.0, 28.0 /)
  integer :: irefs(3), nref(2) = (/ 2, 1 /), nvk(2) = (/ 0, 0 /)
  irefs(1) = 1*2**27 + (1+128)*2**16 + (0+128)*2**8 + (0+128)
  irefs(2) = 1*2**27 + (1+128)*2**16 + (1+128)*2**8 + (0+128)
  irefs(3) = 2*2**27 + (2+128)*2**16 + (0+128)*2**8 + (0+128)
  open(1, file='stepped_lines.txt', status='replace')
  write(1, '(a,f9.4)') '3111   1.0000', zero
  write(1, '(2f8.3,f8.5,2i8)') thmax, thmin, step, 8, 0
  write(1, '(i3,i7,5f10.5)') 2, 25, lambda1, lambda2, zero, sycos, sysin
  write(1, '(16i5)') nref, nvk
  write(1, '(8i10)') irefs
  write(1, '(10f8.3)') refs
  write(1, '(i8)') 1
  write(1, '(2f8.2)') 31.0, 32.0
  close(1)
end program stepped_lines
