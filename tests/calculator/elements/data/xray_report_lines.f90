! Writes xray_report_lines.txt: the coefficient line of iron and of the ion Cu+2 and the f', f''
! lines of iron, in the layouts of the MENDEL X-ray blocks, with the Fortran run time.
! Build and run from this folder: gfortran xray_report_lines.f90 -o /tmp/lines && /tmp/lines
program xray_report_lines
  implicit none
  real :: fe(9) = (/ 11.7695, 4.7611, 7.3573, 0.3072, 3.5222, 15.3535, 2.3045, 76.8805, 1.0369 /)
  real :: cu2(9) = (/ 11.8168, 3.37484, 7.11181, 0.244078, 5.78135, 7.9876, 1.14523, 19.897, 1.14431 /)
  real :: fp(5) = (/ -1.339, -2.095, -1.179, 0.301, 0.244 /)
  real :: fpp(5) = (/ 0.764, 0.566, 3.204, 0.845, 0.545 /)
  open(10, file='xray_report_lines.txt', status='replace')
  write(10, '(A,9F9.4)') '   coef:    ', fe
  write(10, '(A,9F9.4)') '   coef:    ', cu2
  write(10, '(A,5(2X,F8.3))') '   Fp coef:    ', fp
  write(10, '(A,5(2X,F8.3))') '   Fpp coef:   ', fpp
  close(10)
end program xray_report_lines
