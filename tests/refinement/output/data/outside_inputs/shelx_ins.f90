! Expected SHELX instruction file (abc.ins) of the job in shelx_ins_file_test.cpp: title
! "COMM Iron oxide test", wavelength 1.5406, phase 1 in P 21/c (centrosymmetric, LATT 1) with
! cell 5.1234 6.2 7.3 90 101.5 90; species Fe (1) and O (2) of the pattern's table. Atoms:
! Fe1 general, occupancy 1, B 0.5; O1 on the inversion centre, occupancy 0.5 of the control
! file (a full site of multiplicity 2 in 4); O2 general, occupancy 0.95, anisotropic betas with
! its B 0.6, whose isotropic U (B / 8 pi^2 on the diagonal, times cos beta* = -cos beta in U13)
! joins the U of the betas;
! Fe3 general, occupancy 1, B 0.7, with the species number -1 (counted as Fe).
! The cell contents are written rounded: Fe 4 + 4 = 8, O 2 + 3.8 = 5.8 -> 6.
! gfortran shelx_ins.f90 -o ins && ./ins
program shelx_ins
  implicit none
  real :: a, b, c, beta, sb, as, bs, cs, b11, b22, b33, b12, b13, b23, tp2
  real :: u11, u22, u33, u12, u13, u23, uiso
  a = 5.1234; b = 6.2; c = 7.3; beta = 101.5
  sb = sin(real(beta * 3.14159265358979d0 / 180d0))
  ! reciprocal lengths of a monoclinic cell (b unique)
  as = 1.0 / (a * sb); bs = 1.0 / b; cs = 1.0 / (c * sb)
  tp2 = 19.739208
  b11 = 0.0040; b22 = 0.0030; b33 = 0.0020; b12 = 0.0005; b13 = 0.0007; b23 = -0.0003
  u11 = b11 / (tp2 * as * as); u22 = b22 / (tp2 * bs * bs); u33 = b33 / (tp2 * cs * cs)
  u12 = b12 / (tp2 * as * bs); u13 = b13 / (tp2 * as * cs); u23 = b23 / (tp2 * bs * cs)
  uiso = 0.6 / 78.95683
  u11 = u11 + uiso; u22 = u22 + uiso; u33 = u33 + uiso
  u13 = u13 - uiso * cos(real(beta * 3.14159265358979d0 / 180d0))
  open(1, file='shelx_ins.txt', status='replace')
  write(1, '(a)') 'TITL  Iron oxide test'
  write(1, '(a)') 'REM SHELX instruction file from Refinora'
  write(1, '(a,f8.4,6f10.4)') 'CELL ', 1.5406, a, b, c, 90.0, beta, 90.0
  write(1, '(a,i4,6f10.5)') 'ZERR ', 2, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0
  write(1, '(a,i3)') 'LATT ', 1
  write(1, '(2a)') 'SYMM ', '-x,y+1/2,-z+1/2                                   '
  write(1, '(a)') 'SFAC  Fe  O'
  write(1, '(a,16i4)') 'UNIT ', 8, 6
  write(1, '(a)') 'OMIT  '
  write(1, '(a)') 'L.S.  3 '
  write(1, '(a)') 'WGHT  0.000 '
  write(1, '(a)') 'FMAP  2  -3  28  60  0 '
  write(1, '(a)') 'GRID -2  -2  -2   2   2   2'
  write(1, '(a)') 'FVAR  1.0'
  write(1, '(a,1x,i2,1x,5f12.5)') 'Fe1   ', 1, 0.1, 0.2, 0.3, 11.0, 0.5 / 78.95683
  write(1, '(a,1x,i2,1x,5f12.5)') 'O1    ', 2, 0.0, 0.0, 0.0, 10.5, 0.6 / 78.95683
  write(1, '(a,1x,i2,1x,4f12.5,2f10.5,a)') 'O2    ', 2, 0.25, 0.3, 0.61, 10.95, u11, u22, ' ='
  write(1, '(a,4f10.5)') '          ', u33, u23, u13, u12
  write(1, '(a,1x,i2,1x,5f12.5)') 'Fe3   ', 1, 0.6, 0.1, 0.8, 11.0, 0.7 / 78.95683
  write(1, '(a)') 'HKLF 3'
  write(1, '(a)') 'END  '
  close(1)
end program shelx_ins
